// Small pictures and byte helpers shared by the DIB tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dib/GmDIB.h"
#include "dib/GmDIBBytes.h"
#include "toolkit/Streams.h"

namespace glimmo::test {

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A DIB of the given size and bits whose rows are filled by Pixel(x, y) with y = 0 the
// top row; a positive height is stored bottom-up.
inline void FillTrueColor(TGmDIB& dib, int width, int height,
                          const std::function<Rgb(int, int)>& pixel) {
    dib.SetBitCount(24);
    dib.SetWidth(width);
    dib.SetHeight(height);
    dib.UniqueDIB();
    TDIBRecord& record = dib.InternalDIB().Record;
    const int h = record.Height();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = record.Row(record.Header.biHeight > 0 ? h - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            uint8_t* out = row + ptrdiff_t{3} * x;
            out[0] = c.b, out[1] = c.g, out[2] = c.r;
        }
    }
}

// The colour of pixel (x, y), y = 0 the top row, at any bit count (no RLE).
inline Rgb ColorAt(const TGmDIB& dib, int x, int y) {
    const TDIBRecord& record = dib.InternalDIB().Record;
    const int h = record.Height();
    const uint8_t* row = record.Row(record.Header.biHeight > 0 ? h - 1 - y : y);
    const TRGBQuad c = PixelColor(record, row, x);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

inline int IndexAt(const TGmDIB& dib, int x, int y) {
    const TDIBRecord& record = dib.InternalDIB().Record;
    const int h = record.Height();
    const uint8_t* row = record.Row(record.Header.biHeight > 0 ? h - 1 - y : y);
    return PixelIndex(row, x, record.Header.biBitCount);
}

// The 6 x 5 red "F" on blue: no symmetry, so flips and channel swaps show.
inline Rgb FPixel(int x, int y) {
    const bool red = x == 1 || (y == 0 && x < 5) || (y == 2 && x < 4);
    return red && y < 5 && x < 5 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
}

inline std::vector<uint8_t> SaveBytes(TGmDIB& dib) {
    TMemoryStream stream;
    dib.SaveToStream(stream);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

inline void LoadBytes(TGmDIB& dib, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    dib.LoadFromStream(stream);
}

// Little-endian fields for hand-made files.
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    AppendU16(out, v);
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    AppendU32(out, v);
}

// A bitmap file: file header, 40-byte header, Extra (masks, colour table) and Pixels.
inline std::vector<uint8_t> MakeFile(int32_t width, int32_t height, uint16_t bits,
                                     uint32_t compression, uint32_t clrUsed,
                                     const std::vector<uint8_t>& extra,
                                     const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out{'B', 'M'};
    const uint32_t off = 14 + 40 + static_cast<uint32_t>(extra.size());
    PutU32(out, off + static_cast<uint32_t>(pixels.size()));
    PutU32(out, 0);
    PutU32(out, off);
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = clrUsed;
    h.biSizeImage = static_cast<uint32_t>(pixels.size());
    AppendInfoHeader(out, h);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace glimmo::test
