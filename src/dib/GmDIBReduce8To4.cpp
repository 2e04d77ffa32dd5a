// Reduction of a 256-colour picture to 16 colours: the colour-table entries that pixels
// use are divided, weighted by how many pixels use them.
#include <array>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBReduce.h"

namespace glimmo {
namespace {

// Counts every pixel by its colour-table index, then returns one item per index that some pixel
// uses, carrying that entry's colour, its pixel count as weight and the index as Number. For
// example, entries 3 and 200 used by 10 and 90 pixels give two items weighted 10 and 90.
std::vector<TDivideItem> usedEntries(const TDIBRecord& source) {
    std::array<uint64_t, 256> counts{};
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* row = source.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x) ++counts[row[x]];
    }
    std::vector<TDivideItem> items;
    for (int i = 0; i < 256; ++i) {
        if (counts[i] == 0) continue;
        const TRGBQuad& c = source.Colors[i];
        items.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, static_cast<int32_t>(counts[i]), i});
    }
    return items;
}

}  // namespace

TDIBRecord Convert8BitRGBTo4BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    RequireFormat(source, 8, BI_RGB, "Convert8BitRGBTo4BitRGB: Invalid Bitcount or Compression");
    TDIBRecord result = NewResultRecord(source, 4);
    std::vector<TDivideItem> items = usedEntries(source);
    // The divider's callback writes each item's new palette index under its old table index.
    // Indices that no pixel uses keep 0, and the packing below never reads them.
    std::array<uint8_t, 256> lookup{};
    TItemDivider divider(4, context.Step, [&](TDivideItem* begin, TDivideItem* end, uint8_t index) {
        for (TDivideItem* item = begin; item != end; ++item) lookup[item->Number] = index;
    });
    divider.Run(items.data(), items.data() + items.size());
    PackIndices(result, 4, [&](int32_t y) {
        return [row = source.Row(y), &lookup](int32_t x) { return lookup[row[x]]; };
    });
    TakePalette(result, divider);
    return result;
}

}  // namespace glimmo
