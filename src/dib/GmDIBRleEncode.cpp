// RLE8 and RLE4 encoders. One state machine serves both: it runs over the bytes of a row
// (two pixels per byte for RLE4) and emits runs and literals into a buffer of the
// uncompressed size; a stream that would not fit means compression does not pay.
#include <cstddef>
#include <cstring>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"

namespace glimmo {
namespace {

struct TRleFormat {
    int bits;                // 8 or 4
    int maxLength;           // bytes in one run or literal
    const char* failed;      // message when the stream does not fit
    const char* badLiteral;  // message for a literal of no bytes
};

class TRleWriter {
  public:
    TRleWriter(const TRleFormat& format, size_t capacity, int32_t width)
        : format_(format), width_(width), buffer_(capacity) {}

    void StartRow() { pixelsInRow_ = 0; }

    void Run(int length, uint8_t value) {
        need(6);
        put(static_cast<uint8_t>(pixelCount(length)), value);
    }

    void Literal(const uint8_t* bytes, int length) {
        Assert(length > 0, format_.badLiteral);
        if (length == 1 || (length == 2 && format_.bits == 8)) {
            for (int i = 0; i < length; ++i) Run(1, bytes[i]);
            return;
        }
        need(static_cast<size_t>(length + 1) / 2 * 2 + 6);
        put(0, static_cast<uint8_t>(pixelCount(length)));
        std::memcpy(buffer_.data() + used_, bytes, static_cast<size_t>(length));
        used_ += static_cast<size_t>(length);
        if (length & 1) buffer_[used_++] = 0;
    }

    void EndOfRow() {
        need(4);
        put(0, 0);
    }

    void EndOfPicture() {
        need(2);
        put(0, 1);
    }

    const uint8_t* Data() const { return buffer_.data(); }
    size_t Length() const { return used_; }

  private:
    // RLE counts pixels: two per byte for RLE4, but never past the row's end.
    int pixelCount(int bytes) {
        int pixels = bytes;
        if (format_.bits == 4) pixels = std::min(2 * bytes, width_ - pixelsInRow_);
        pixelsInRow_ += pixels;
        return pixels;
    }

    void need(size_t bytes) {
        if (buffer_.size() - used_ < bytes) throw EGmDIBCompressionFailed(format_.failed);
    }

    void put(uint8_t first, uint8_t second) {
        buffer_[used_++] = first;
        buffer_[used_++] = second;
    }

    const TRleFormat& format_;
    int32_t width_;
    int pixelsInRow_ = 0;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
};

// The run/literal state machine over one row of Count bytes.
void encodeRow(TRleWriter& writer, const uint8_t* row, int count, int maxLength) {
    enum { Empty, Single, Run, Literal } state = Empty;
    int start = 0, length = 0;  // the pending single, run or literal: row[start..start+length)
    for (int i = 0; i < count; ++i) {
        const uint8_t b = row[i];
        const uint8_t last = length ? row[start + length - 1] : 0;
        if (state == Empty) {
            state = Single, start = i, length = 1;
        } else if (state == Single) {
            state = b == last ? Run : Literal, length = 2;
        } else if (state == Run) {
            if (length < maxLength && b == last) {
                ++length;
            } else {
                writer.Run(length, last);
                state = Single, start = i, length = 1;
            }
        } else if (length < maxLength && b != last) {
            ++length;
        } else if (b == last) {
            writer.Literal(row + start, length - 1);
            state = Run, start = i - 1, length = 2;
        } else {
            writer.Literal(row + start, length);
            state = Single, start = i, length = 1;
        }
    }
    if (state == Single || state == Run) writer.Run(length, row[start]);
    if (state == Literal) writer.Literal(row + start, length);
    writer.EndOfRow();
}

TDIBRecord encode(const TDIBRecord& source, const TRleFormat& format, uint32_t compression) {
    const int32_t height = source.Height();
    TRleWriter writer(format, source.Stride() * static_cast<uint64_t>(height), source.Width());
    const int rowBytes = format.bits == 8 ? source.Width() : (source.Width() + 1) / 2;
    const bool topDown = source.Header.biHeight < 0;
    for (int32_t i = 0; i < height; ++i) {
        writer.StartRow();
        encodeRow(writer, source.Row(topDown ? height - 1 - i : i), rowBytes, format.maxLength);
    }
    writer.EndOfPicture();
    TDIBRecord result = source.CloneHeader();
    result.Memory = TDIBMemory::Get(writer.Length());
    std::memcpy(result.Memory.Bits(), writer.Data(), writer.Length());
    result.Header.biSizeImage = static_cast<uint32_t>(writer.Length());
    result.Header.biCompression = compression;
    result.Header.biHeight = height;
    return result;
}

}  // namespace

TDIBRecord Convert8BitRGBTo8BitRLE(const TDIBRecord& source, const TConvertContext& /*context*/) {
    RequireFormat(source, 8, BI_RGB,
                  "Convert8BitRGBTo8BitRLE: Invalid Bitcount & Compression Combination");
    static const TRleFormat format{8, 255, "Convert8BitRGBTo8BitRLE: Compression Failed",
                                   "Convert8BitRGBTo8BitRLE: WriteAbsolute Error"};
    return encode(source, format, BI_RLE8);
}

TDIBRecord Convert4BitRGBTo4BitRLE(const TDIBRecord& source, const TConvertContext& /*context*/) {
    RequireFormat(source, 4, BI_RGB,
                  "Convert4BitRGBTo4BitRLE: Invalid Bitcount & Compression Combination");
    static const TRleFormat format{4, 127, "Convert4BitRGBTo4BitRLE: Compression Failed",
                                   "Convert4BitRGBTo4BitRLE: WriteAbsolute Error"};
    return encode(source, format, BI_RLE4);
}

}  // namespace glimmo
