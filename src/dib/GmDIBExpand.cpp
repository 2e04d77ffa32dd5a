// Expansions to more bits per pixel. The colour table goes along unchanged.
#include <cstring>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBExpandKernel.h"

namespace glimmo {

void RequireFormat(const TDIBRecord& source, int bits, uint32_t compression, const char* message) {
    // Both fields must match, so an RLE source of the right depth is refused too.
    if (source.Header.biBitCount != bits || source.Header.biCompression != compression)
        throw EGmDIBBadDIBType(message);
}

namespace {

// Each index keeps its value in the wider pixel; only the packing per byte changes.
TDIBRecord expandIndices(const TDIBRecord& source, int fromBits, int toBits, const char* message) {
    RequireFormat(source, fromBits, BI_RGB, message);
    TDIBRecord result = NewResultRecord(source, toBits);
    const int32_t width = source.Width();
    // WithBits hands the depth over as a constant, usable as a template argument, so each depth
    // gets its own loop with no per-pixel branch on it.
    WithBits(fromBits, [&](auto bits) {
        for (int32_t y = 0; y < source.Height(); ++y) {
            const uint8_t* in = source.Row(y);
            uint8_t* out = result.Row(y);
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t index = PixelIndexOf<bits()>(in, x);
                // The callers only pass 8 or 4; a 4-bit row holds two indices per byte, so a 1-bit
                // index at x = 3 becomes the low nibble of byte 1.
                if (toBits == 8)
                    out[x] = index;
                else
                    SetNibble(out, x, index);
            }
        }
    });
    return result;
}

TDIBRecord expandToTrueColor(const TDIBRecord& source, int fromBits, const char* message) {
    RequireFormat(source, fromBits, BI_RGB, message);
    TDIBRecord result = NewResultRecord(source, 24);
    const int32_t width = source.Width();
    // The expander is built from the source colour table and turns each one-byte index into that
    // entry's blue, green and red bytes.
    const TPaletteExpander expander(source.Colors.data());
    // 1- and 4-bit rows are first spread out to one index per byte.
    std::vector<uint8_t> indices(fromBits == 8 ? 0 : width);
    WithBits(fromBits, [&](auto bits) {
        for (int32_t y = 0; y < source.Height(); ++y) {
            const uint8_t* in = source.Row(y);
            if constexpr (bits() != 8) {
                for (int32_t x = 0; x < width; ++x) indices[x] = PixelIndexOf<bits()>(in, x);
                in = indices.data();
            }
            // Width three-byte pixels are written into the result row.
            expander.Expand(in, result.Row(y), width);
        }
    });
    return result;
}

}  // namespace

// The context is not used by any of the expansions.
TDIBRecord Convert1BitRGBTo4BitRGB(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandIndices(source, 1, 4,
                         "Convert1BitRGBTo4BitRGB: Invalid Bitcount & Compression Combination");
}

TDIBRecord Convert1BitRGBTo8BitRGB(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandIndices(source, 1, 8,
                         "Convert1BitRGBTo8BitRGB: Invalid Bitcount & Compression Combination");
}

TDIBRecord Convert4BitRGBTo8BitRGB(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandIndices(source, 4, 8,
                         "Convert4BitRGBTo8BitRGB: Invalid Bitcount & Compression Combination");
}

TDIBRecord Convert1BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandToTrueColor(
        source, 1, "Convert1BitRGBToTrueColor: Invalid Bitcount & Compression Combination");
}

TDIBRecord Convert4BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandToTrueColor(
        source, 4, "Convert4BitRGBToTrueColor: Invalid Bitcount & Compression Combination");
}

TDIBRecord Convert8BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& /*context*/) {
    return expandToTrueColor(
        source, 8, "Convert8BitRGBToTrueColor: Invalid Bitcount & Compression Combination");
}

}  // namespace glimmo
