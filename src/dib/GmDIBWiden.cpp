/*
 * Widens 16- or 32-bit source rows to 24-bit blue-green-red rows. The constructor settles the
 * three channel masks, using the 5-5-5 or 8-8-8 defaults for BI_RGB, and turns each mask into a
 * shift and a scale. WidenRow then reads each pixel, 2 or 4 bytes, and maps each channel onto
 * 0..255.
 */
#include "dib/GmDIBWiden.h"

#include <cstddef>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBErrors.h"

namespace glimmo {

TPixelWidener::TPixelWidener(const TBitmapInfoHeader& header, const std::array<uint32_t, 3>& masks,
                             const char* maskMessage)
    : bits_(header.biBitCount), width_(header.biWidth) {
    std::array<uint32_t, 3> m = masks;
    if (header.biCompression == BI_RGB)
        m = bits_ == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                        : std::array<uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    if (m[0] == 0 || m[1] == 0 || m[2] == 0) throw EGmDIBInvalidDIB(maskMessage);
    red_ = makeChannel(m[0]);
    green_ = makeChannel(m[1]);
    blue_ = makeChannel(m[2]);
    // Sixteen-bit rows are padded to a multiple of 4 bytes, so a width of 3 gives (6 + 3) / 4 * 4
    // = 8. Thirty-two-bit rows need no padding.
    sourceStride_ = bits_ == 16 ? (2 * static_cast<uint64_t>(width_) + 3) / 4 * 4
                                : 4 * static_cast<uint64_t>(width_);
}

TPixelWidener::Channel TPixelWidener::makeChannel(uint32_t mask) {
    // The mask 0x7C00 is halved 7 times to a scale of 248, giving shift 7. The mask 0x1F is
    // doubled 3 times to 248, giving shift -3.
    Channel channel{mask, 0, mask};
    while (channel.scale >= 256) channel.scale >>= 1, ++channel.shift;
    while (channel.scale < 128) channel.scale <<= 1, --channel.shift;
    return channel;
}

uint8_t TPixelWidener::value(const Channel& channel, uint32_t pixel) {
    const uint64_t masked = pixel & channel.mask;
    const uint64_t shifted =
        channel.shift >= 0 ? masked >> channel.shift : masked << -channel.shift;
    // The shifted value never exceeds scale, because scale is the mask shifted the same way. So
    // full intensity, for example 248 * 255 / 248, gives 255.
    return static_cast<uint8_t>(shifted * 255 / channel.scale);
}

TDIBRecord TPixelWidener::NewRecord(const TDIBRecord& source) const {
    TDIBRecord result = NewResultRecord(source, 24);
    result.Masks = {};
    return result;
}

void TPixelWidener::WidenRow(const uint8_t* source, uint8_t* row) const {
    for (int32_t x = 0; x < width_; ++x, row += 3) {
        const uint32_t pixel =
            bits_ == 16 ? ReadU16(source + ptrdiff_t{2} * x) : ReadU32(source + ptrdiff_t{4} * x);
        row[0] = value(blue_, pixel);
        row[1] = value(green_, pixel);
        row[2] = value(red_, pixel);
    }
}

}  // namespace glimmo
