// Division-tree reduction of true colour: every pixel is an item of its own, and each
// pixel is then mapped by walking the tree of thresholds that divided it.
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBReduce.h"

namespace glimmo {
namespace {

// One pixel's bytes in the order they sit in a 24-bit row, so each row is copied in item by item.
struct TPixelItem {
    uint8_t Blue, Green, Red;
};

struct PixelAccess {
    static int Channel(const TPixelItem& item, int c) {
        return c == 0 ? item.Red : (c == 1 ? item.Green : item.Blue);
    }
    // Every pixel counts once, so a colour weighs as much as the number of pixels that have it.
    static uint64_t Weight(const TPixelItem&) { return 1; }
};

// Copies every pixel of the picture into one vector of 3 bytes per pixel. A failed allocation is
// raised as EOutOfMemory.
std::vector<TPixelItem> pixelItems(const TTrueColorRows& source) {
    std::vector<TPixelItem> items;
    try {
        items.resize(static_cast<size_t>(source.Width()) * source.Height());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    TPixelItem* out = items.data();
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* p = source.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x, p += 3) *out++ = {p[0], p[1], p[2]};
    }
    return items;
}

// Descends from the root node. DivideID 0, 1 and 2 test red, green and blue; a value at or below
// Threshold goes to ChildNotAbove. DivideID 3 marks a leaf whose PaletteIndex is the result, and
// any larger ID throws. For example, threshold 100 on green sends green 100 to ChildNotAbove and
// green 101 to ChildAbove.
uint8_t walk(const std::vector<TDivideNode>& nodes, const uint8_t* pixel, const char* message) {
    const TDivideNode* node = &nodes[0];
    while (node->DivideID != 3) {
        if (node->DivideID > 3) throw EAssertionFailed(message);
        const uint8_t value = pixel[2 - node->DivideID];  // blue, green, red in memory
        node = &nodes[node->Threshold >= value ? node->ChildNotAbove : node->ChildAbove];
    }
    return node->PaletteIndex;
}

TDIBRecord reduceHigh(const TTrueColorRows& source, int bits, const TConvertContext& context,
                      const char* message, const char* walkMessage) {
    if (source.Header().biBitCount != 24) throw EGmDIBBadDIBType(message);
    TDIBRecord result = source.NewResult(bits);
    std::vector<TPixelItem> items = pixelItems(source);
    // There is no callback: pixels are mapped afterwards by walking the divider's node tree, not
    // item by item.
    TColorDivider<TPixelItem, PixelAccess> divider(bits, context.Step, nullptr);
    divider.Run(items.data(), items.data() + items.size());
    // Frees the per-pixel copy before the mapping pass, because only the nodes are needed from
    // here on.
    items = {};
    const std::vector<TDivideNode>& nodes = divider.Nodes();
    PackIndices(result, bits, [&](int32_t y) {
        return [row = source.Row(y), &nodes, walkMessage](int32_t x) {
            return walk(nodes, row + ptrdiff_t{3} * x, walkMessage);
        };
    });
    TakePalette(result, divider);
    return result;
}

}  // namespace

TDIBRecord ConvertTrueColorTo8BitRGBHigh(const TTrueColorRows& source,
                                         const TConvertContext& context) {
    return reduceHigh(source, 8, context, "ConvertTrueColorTo8BitRGBHigh: Invalid Bitcount",
                      "ConvertTrueColorTo8BitRGBHigh: Invalid DivideID");
}

TDIBRecord ConvertTrueColorTo4BitRGBHigh(const TTrueColorRows& source,
                                         const TConvertContext& context) {
    return reduceHigh(source, 4, context, "ConvertTrueColorTo4BitRGBHigh: Invalid Bitcount",
                      "ConvertTrueColorTo4BitRGBHigh: Invalid DivideID");
}

TDIBRecord ConvertTrueColorTo8BitRGBHigh(const TDIBRecord& source, const TConvertContext& context) {
    return ConvertTrueColorTo8BitRGBHigh(TTrueColorRows(source), context);
}

TDIBRecord ConvertTrueColorTo4BitRGBHigh(const TDIBRecord& source, const TConvertContext& context) {
    return ConvertTrueColorTo4BitRGBHigh(TTrueColorRows(source), context);
}

}  // namespace glimmo
