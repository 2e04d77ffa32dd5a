// Fuzz target: a PNG datastream read by TGmPNG. The last input byte picks the options
// (signature check, MacBinary skip, high-colour restore, buffered or in-place reading) so
// one target covers every mode; a picture that loads is written and read back. Unless the
// options ask for the stored ones, chunk CRCs are made right first: a mutated chunk would
// otherwise be refused at its CRC and the code behind it never reached.
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "png/GmPNG.h"
#include "png/GmPNGStream.h"
#include "png/GmPNGTypes.h"
#include "toolkit/Streams.h"

namespace {

using namespace glimmo;

// A read-only stream over the input that is not a TMemoryStream, so the buffered path runs.
class BorrowedStream : public TStream {
  public:
    BorrowedStream(const uint8_t* data, size_t size)
        : data_(data), size_(static_cast<int64_t>(size)) {}
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t n = std::max<int64_t>(0, std::min(count, size_ - position_));
        if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                             : origin == TSeekOrigin::soCurrent ? position_
                                                                : size_;
        if (base + offset < 0) throw EStreamError("Stream seek error");
        position_ = base + offset;
        return position_;
    }
    int64_t Size() override { return size_; }

  private:
    const uint8_t* data_;
    int64_t size_;
    int64_t position_ = 0;
};

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Rewrites the CRC of every whole chunk after the signature, found at the start or after a
// MacBinary header.
void fixChunkCrcs(std::vector<uint8_t>& bytes) {
    const auto signatureAt = [&](size_t at) {
        return bytes.size() >= at + 8 && std::memcmp(&bytes[at], PngSignature, 8) == 0;
    };
    const size_t start = !signatureAt(0) && signatureAt(128) ? 136 : 8;
    for (size_t at = start; at + 12 <= bytes.size();) {
        const uint32_t length = be32(&bytes[at]);
        if (length > bytes.size() - at - 12) return;
        const uLong crc = crc32(0, &bytes[at + 4], length + 4);
        uint8_t* stored = &bytes[at + 8 + length];
        for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

void roundTrip(TGmPNG& png, uint8_t options) {
    png.HasMask = png.HasMask && (options & 16);
    png.Interlaced = options & 32;
    png.GrayScale = options & 64;
    png.FilterMode = PngFilterModeOf(options % 6).value();
    TMemoryStream out;
    png.SaveToStream(out);
    out.SetPosition(0);
    TGmPNG again;
    again.LoadFromStream(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[size - 1];
    std::vector<uint8_t> bytes(data, data + size - 1);
    if (!(options & 0x80)) fixChunkCrcs(bytes);
    TGmPNG png;
    png.SkipMacHeader = options & 1;
    png.RestoreHighColor = options & 2;
    try {
        if (options & 4) {
            BorrowedStream stream(bytes.data(), bytes.size());
            png.LoadFromStream(stream);
        } else {
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
            stream.SetPosition(0);
            png.LoadFromStream(stream);
        }
    } catch (const Exception&) {
        return 0;  // refused cleanly
    }
    if (!png.Empty() && (options & 8)) roundTrip(png, options);
    return 0;
}
