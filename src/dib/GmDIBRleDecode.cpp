// RLE8 and RLE4 decoders. Every code is checked against the picture before it writes,
// and the stream is never read past its end: a stream that stops early, even inside a
// code, ends the picture there and leaves the rest of the pixels 0. A stream far too short
// for its picture is refused before the picture's memory is taken.
#include <cstring>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"

namespace glimmo {
namespace {

struct TRleMessages {
    const char* endOfRow;  // end of row past the last row
    const char* delta;     // delta past the row end or the last row
    const char* absolute;  // absolute run past the row end or at the last row
    const char* encoded;   // encoded run past the row end or at the last row
    const char* tooShort;  // stream too short for the picture it claims
};

class TRleReader {
  public:
    TRleReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Has(size_t bytes) const { return size_ - position_ >= bytes; }
    uint8_t Next() { return data_[position_++]; }
    const uint8_t* Here() const { return data_ + position_; }
    void Skip(size_t bytes) { position_ += std::min(bytes, size_ - position_); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

void putPixel(TDIBRecord& result, int bits, int32_t x, int32_t y, uint8_t value) {
    uint8_t* row = result.Row(y);
    if (bits == 8)
        row[x] = value;
    else
        SetNibble(row, x, value);
}

// Width for the checks: RLE4 rows may run to the end of their last byte.
TDIBRecord decode(const TDIBRecord& source, int bits, const TRleMessages& messages) {
    if (!RleStreamCoversPicture(source.Width(), source.Height(), source.Memory.Size()))
        throw EGmDIBInvalidDIB(messages.tooShort);
    TDIBRecord result = NewResultRecord(source, bits);
    const int64_t width = bits == 8 ? source.Width() : (int64_t{source.Width()} + 1) / 2 * 2;
    const int64_t height = source.Height();
    TRleReader in(source.Memory.Bits(), source.Memory.Size());
    int64_t x = 0, y = 0;
    while (in.Has(2)) {
        const uint8_t count = in.Next(), value = in.Next();
        if (count > 0) {
            if (x + count > width || y >= height) throw EGmDIBInvalidDIB(messages.encoded);
            if (bits == 8) {
                std::memset(result.Row(static_cast<int32_t>(y)) + x, value, count);
                x += count;
            }
            for (int i = 0; bits == 4 && i < count; ++i, ++x) {
                const uint8_t v = (i & 1) ? value & 15 : value >> 4;
                putPixel(result, bits, static_cast<int32_t>(x), static_cast<int32_t>(y), v);
            }
        } else if (value == 0) {
            x = 0;
            if (++y > height) throw EGmDIBInvalidDIB(messages.endOfRow);
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (!in.Has(2)) break;
            x += in.Next();
            y += in.Next();
            if (x > width || y > height) throw EGmDIBInvalidDIB(messages.delta);
        } else {
            if (x + value > width || y >= height) throw EGmDIBInvalidDIB(messages.absolute);
            const size_t dataBytes = bits == 8 ? (value + 1u) / 2 * 2 : (value + 3u) / 4 * 2;
            const size_t used = bits == 8 ? value : (value + 1u) / 2;
            if (!in.Has(used)) break;
            const uint8_t* data = in.Here();
            if (bits == 8) {
                std::memcpy(result.Row(static_cast<int32_t>(y)) + x, data, value);
                x += value;
            }
            for (int i = 0; bits == 4 && i < value; ++i, ++x) {
                putPixel(result, bits, static_cast<int32_t>(x), static_cast<int32_t>(y),
                         PixelIndex(data, i, 4));
            }
            in.Skip(dataBytes);
        }
    }
    return result;
}

}  // namespace

TDIBRecord Convert8BitRLETo8BitRGB(const TDIBRecord& source, const TConvertContext& /*context*/) {
    RequireFormat(source, 8, BI_RLE8,
                  "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination");
    static const TRleMessages messages{
        "Convert8BitRLETo8BitRGB: Bad RLE Data 1", "Convert8BitRLETo8BitRGB: Bad RLE Data 2",
        "Convert8BitRLETo8BitRGB: Bad RLE Data 3", "Convert8BitRLETo8BitRGB: Bad RLE Data 4",
        "Convert8BitRLETo8BitRGB: RLE data too short for the picture size"};
    return decode(source, 8, messages);
}

TDIBRecord Convert4BitRLETo4BitRGB(const TDIBRecord& source, const TConvertContext& /*context*/) {
    RequireFormat(source, 4, BI_RLE4,
                  "Convert4BitRLETo4BitRGB: Invalid Bitcount & Compression Combination");
    static const TRleMessages messages{
        "Convert4BitRLETo4BitRGB: Bad RLE Data 5", "Convert4BitRLETo4BitRGB: Bad RLE Data 6",
        "Convert4BitRLETo4BitRGB: Bad RLE Data 7", "Convert4BitRLETo4BitRGB: Bad RLE Data 8",
        "Convert4BitRLETo4BitRGB: RLE data too short for the picture size"};
    return decode(source, 4, messages);
}

}  // namespace glimmo
