// Cell-histogram reduction of true colour: pixels are pooled in 65536 cells of 5-6-5
// bits, the occupied cells are divided, and every pixel takes the colour of its cell's
// leaf. Cost is one counting pass, one division over at most 65536 cells, one mapping pass.
#include <memory>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBReduce.h"

namespace glimmo {
namespace {

using TColorCell = TDivideItem;

// Sums of the low bits per cell; the high bits are the cell's own coordinates.
std::vector<TColorCell> countCells(const TTrueColorRows& source) {
    std::vector<TColorCell> cells(65536);
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* p = source.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x, p += 3) {
            TColorCell& cell = cells[CellNumber(p[2], p[1], p[0])];
            cell.Red += p[2] & 7;
            cell.Green += p[1] & 3;
            cell.Blue += p[0] & 7;
            ++cell.Count;
        }
    }
    return cells;
}

// The occupied cells, each holding the integer mean of its pixels, in cell order.
std::vector<TColorCell> occupiedCells(std::vector<TColorCell>& cells) {
    std::vector<TColorCell> occupied;
    for (int32_t number = 0; number < 65536; ++number) {
        TColorCell cell = cells[number];
        if (cell.Count == 0) continue;
        cell.Number = number;
        cell.Red = cell.Red / cell.Count + 8 * (number >> 11);
        cell.Green = cell.Green / cell.Count + 4 * ((number >> 5) & 63);
        cell.Blue = cell.Blue / cell.Count + 8 * (number & 31);
        occupied.push_back(cell);
    }
    return occupied;
}

TDIBRecord reduceLow(const TTrueColorRows& source, int bits, const TConvertContext& context,
                     const char* message) {
    if (source.Header().biBitCount != 24) throw EGmDIBBadDIBType(message);
    TDIBRecord result = source.NewResult(bits);
    std::vector<uint8_t> lookup;
    std::vector<TColorCell> occupied;
    try {
        std::vector<TColorCell> cells = countCells(source);
        occupied = occupiedCells(cells);
        lookup.assign(65536, 0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    TItemDivider divider(bits, context.Step,
                         [&](TColorCell* begin, TColorCell* end, uint8_t index) {
                             for (TColorCell* cell = begin; cell != end; ++cell)
                                 lookup[cell->Number] = index;
                         });
    divider.Run(occupied.data(), occupied.data() + occupied.size());
    PackIndices(result, bits, [&](int32_t y) {
        return [row = source.Row(y), table = lookup.data()](int32_t x) {
            const uint8_t* p = row + ptrdiff_t{3} * x;
            return table[CellNumber(p[2], p[1], p[0])];
        };
    });
    TakePalette(result, divider);
    return result;
}

}  // namespace

TDIBRecord ConvertTrueColorTo8BitRGBLow(const TTrueColorRows& source,
                                        const TConvertContext& context) {
    return reduceLow(source, 8, context, "ConvertTrueColorTo8BitRGBLow: Invalid Bitcount");
}

TDIBRecord ConvertTrueColorTo4BitRGBLow(const TTrueColorRows& source,
                                        const TConvertContext& context) {
    return reduceLow(source, 4, context, "ConvertTrueColorTo4BitRGBLow: Invalid Bitcount");
}

TDIBRecord ConvertTrueColorTo8BitRGBLow(const TDIBRecord& source, const TConvertContext& context) {
    return ConvertTrueColorTo8BitRGBLow(TTrueColorRows(source), context);
}

TDIBRecord ConvertTrueColorTo4BitRGBLow(const TDIBRecord& source, const TConvertContext& context) {
    return ConvertTrueColorTo4BitRGBLow(TTrueColorRows(source), context);
}

}  // namespace glimmo
