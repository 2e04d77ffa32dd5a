// Error diffusion to black and white and to the fixed 215-colour halftone palette. The
// scan is serpentine; 12/32 of a pixel's error goes to the next pixel along the scan and
// 12/32 and 5/32 to two pixels of the next stored row, the rest is dropped.
//
// Every pixel waits for the error of the one before it, so the scan itself is serial.
// Each row therefore goes in passes, and only one is serial: the colours of the row
// (palette sources through their colour table), everything a pixel receives that does
// not depend on the running error, the scan, and the output bytes of black and white.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBHalftonePalette.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// Colours and errors are flat rows of three channels a pixel in the byte order of a
// 24-bit row, blue, green, red, so that a 24-bit source row serves as it is.
//
// Errors are stored in 16 bits and no error ever needs more: black and white errors stay
// within 2720 in size (255 + 29/32 of the largest error before), colour errors within 32.
//
// Per channel the scan carries the sum S = 12 e + 12 u + 5 v, e the running error, u and
// v the errors above and above behind (behind is left on rows scanned left to right);
// the pixel's value c loses q = S / 32, truncated toward zero. The pixel passes on the
// error L - (c - q) for its chosen level L, so the next pixel's sum is 12 q + 12 L + K
// with K = 12 u + 5 v of the next pixel less 12 c. K is known before the scan starts,
// which leaves the division, the choice of the level and two additions on the serial
// path.
struct TRowBuffers {
    explicit TRowBuffers(int32_t width)
        : Colors(3 * static_cast<size_t>(width)),
          Carry(Colors.size()),
          Current(3 * (static_cast<size_t>(width) + 2)),
          Previous(Current.size()),
          White((static_cast<size_t>(width) + 7) & ~size_t{7}) {}

    std::vector<uint8_t> Colors;    // the row of a palette source as blue, green, red
    std::vector<int32_t> Carry;     // K of each pixel and channel
    int32_t First[3] = {};          // S of the first pixel scanned
    std::vector<int16_t> Current;   // errors of this row; entry x + 1 is column x, the
    std::vector<int16_t> Previous;  // entries of the columns -1 and width stay 0
    std::vector<uint8_t> White;     // 1 for a white pixel, 0 also past the last column
};

void checkInput(const TDIBRecord& source, const char* formatMessage, const char* bitsMessage) {
    Assert(source.Header.biCompression == BI_RGB, formatMessage);
    const int bits = source.Header.biBitCount;
    Assert(bits == 1 || bits == 4 || bits == 8 || bits == 24, bitsMessage);
}

// Row Y of a palette source as blue, green, red, unpacked into Buffer.
template <int Bits>
const uint8_t* paletteRowColors(const TDIBRecord& source, int32_t y, std::vector<uint8_t>& buffer) {
    const uint8_t* row = source.Row(y);
    uint8_t* to = buffer.data();
    for (int32_t x = 0; x < source.Width(); ++x, to += 3) {
        const TRGBQuad color = source.Colors[PixelIndexOf<Bits>(row, x)];
        to[0] = color.rgbBlue, to[1] = color.rgbGreen, to[2] = color.rgbRed;
    }
    return buffer.data();
}

// K of every pixel of the row (see above) and S of the first pixel scanned.
void prepareRow(const uint8_t* colors, bool leftToRight, TRowBuffers& rows) {
    // Column x is entry x + 1, so the next pixel's u is at x + 2 on rows scanned left to
    // right and at x on the others, and its v at x + 1 on both.
    const int16_t* previous = rows.Previous.data();
    const int16_t* over = previous + (leftToRight ? 6 : 0);
    const int16_t* behind = previous + 3;
    int32_t* carry = rows.Carry.data();
    const size_t count = rows.Carry.size();
    for (size_t i = 0; i < count; ++i) carry[i] = 12 * over[i] + 5 * behind[i] - 12 * colors[i];
    const size_t first = leftToRight ? 3 : count, back = leftToRight ? 0 : count + 3;
    for (int c = 0; c < 3; ++c) rows.First[c] = 12 * previous[first + c] + 5 * previous[back + c];
}

// Scans a row for black and white in direction Step (1 or -1), marking white pixels.
template <int Step>
void scanBlackWhite(const uint8_t* colors, const TRowBuffers& rows, int16_t* errors, uint8_t* white,
                    int32_t width) {
    int blue = rows.First[0], green = rows.First[1], red = rows.First[2];  // the sums S
    const int32_t* carries = rows.Carry.data();
    const int32_t end = Step > 0 ? width : -1;
    for (int32_t x = Step > 0 ? 0 : width - 1; x != end; x += Step) {
        const uint8_t* color = colors + ptrdiff_t{3} * x;
        const int32_t* carry = carries + ptrdiff_t{3} * x;
        const int qb = blue / 32, qg = green / 32, qr = red / 32;
        // White when the adjusted values c - q add up to 384 or more.
        const bool isWhite = qb + qg + qr <= color[0] + color[1] + color[2] - 384;
        const int level = isWhite ? 255 : 0, lift = isWhite ? 12 * 255 : 0;
        int16_t* error = errors + ptrdiff_t{3} * (x + 1);
        error[0] = static_cast<int16_t>(level - color[0] + qb);
        error[1] = static_cast<int16_t>(level - color[1] + qg);
        error[2] = static_cast<int16_t>(level - color[2] + qr);
        white[x] = isWhite;
        blue = 12 * qb + carry[0] + lift;
        green = 12 * qg + carry[1] + lift;
        red = 12 * qr + carry[2] + lift;
    }
}

// A 1-bit row from the white marks, whole bytes up to the end of the stride.
void packBits(const uint8_t* white, int32_t width, uint8_t* out, size_t stride) {
    const size_t bytes = (static_cast<size_t>(width) + 7) / 8;
    for (size_t i = 0; i < bytes; ++i, white += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte = byte << 1 | white[bit];
        out[i] = static_cast<uint8_t>(byte);
    }
    std::memset(out + bytes, 0, stride - bytes);
}

// The levels of blue, green and red for every adjusted value a colour scan can meet:
// with errors within 32, an adjusted value stays within -29..284. Separate arrays, so
// that the scan reaches every entry from one base register.
struct TLevelTable {
    static constexpr int Low = -64, Size = 384;

    TLevelTable() {
        const int channelOf[3] = {2, 1, 0}, weight[3] = {1, 5, 35};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < Size; ++i) {
                const int level = HalftoneLevel(channelOf[c], Low + i);
                const int value = HalftoneLevelValue(channelOf[c], level);
                Value[c][i] = static_cast<int16_t>(value);
                TwelveTimes[c][i] = static_cast<int16_t>(12 * value);
                Index[c][i] = static_cast<uint8_t>(weight[c] * level);
            }
    }

    // Per channel, 0 blue, 1 green, 2 red, and adjusted value less Low: the level's
    // value, 12 times that, and its part of the palette index.
    int16_t Value[3][Size];
    int16_t TwelveTimes[3][Size];
    uint8_t Index[3][Size];
};

const TLevelTable& levelTable() {
    static const TLevelTable table;
    return table;
}

// Scans a row for the halftone palette in direction Step (1 or -1), writing the indices.
template <int Step>
void scanColor(const uint8_t* colors, const TRowBuffers& rows, int16_t* errors, uint8_t* out,
               int32_t width) {
    const TLevelTable& table = levelTable();
    // The sums S; 64 bits only so that the table index needs no widening.
    ptrdiff_t blue = rows.First[0], green = rows.First[1], red = rows.First[2];
    const int32_t* carries = rows.Carry.data();
    const int32_t end = Step > 0 ? width : -1;
    for (int32_t x = Step > 0 ? 0 : width - 1; x != end; x += Step) {
        const uint8_t* color = colors + ptrdiff_t{3} * x;
        const int32_t* carry = carries + ptrdiff_t{3} * x;
        const ptrdiff_t qb = blue / 32, qg = green / 32, qr = red / 32;
        const ptrdiff_t b = color[0] - qb, g = color[1] - qg, r = color[2] - qr;
        const ptrdiff_t ib = b - TLevelTable::Low, ig = g - TLevelTable::Low,
                        ir = r - TLevelTable::Low;
        int16_t* error = errors + ptrdiff_t{3} * (x + 1);
        error[0] = static_cast<int16_t>(table.Value[0][ib] - b);
        error[1] = static_cast<int16_t>(table.Value[1][ig] - g);
        error[2] = static_cast<int16_t>(table.Value[2][ir] - r);
        out[x] = static_cast<uint8_t>(table.Index[0][ib] + table.Index[1][ig] + table.Index[2][ir]);
        blue = 12 * qb + carry[0] + table.TwelveTimes[0][ib];
        green = 12 * qg + carry[1] + table.TwelveTimes[1][ig];
        red = 12 * qr + carry[2] + table.TwelveTimes[2][ir];
    }
}

// Runs the serpentine scan over the rows of Result; RowColors(y, buffer) gives source row
// Y as blue, green, red (in Buffer or elsewhere), and ScanRow(colors, rows, step, out)
// scans one prepared row in direction Step (a compile-time 1 or -1) and writes the whole
// result row Out, padding included.
template <class RowColors, class ScanRow>
TDIBRecord diffuse(TDIBRecord result, RowColors rowColors, ScanRow scanRow) {
    TRowBuffers rows(result.Width());
    for (int32_t y = 0; y < result.Height(); ++y) {
        rows.Previous.swap(rows.Current);
        const bool leftToRight = (y & 1) == 0;
        const uint8_t* colors = rowColors(y, rows.Colors);
        prepareRow(colors, leftToRight, rows);
        if (leftToRight)
            scanRow(colors, rows, std::integral_constant<int, 1>{}, result.Row(y));
        else
            scanRow(colors, rows, std::integral_constant<int, -1>{}, result.Row(y));
    }
    result.Colors = {};
    return result;
}

// The scan of a source of 1, 4 or 8 bits, its rows through the colour table.
template <class ScanRow>
TDIBRecord diffusePalette(const TDIBRecord& source, int bitCount, ScanRow scanRow) {
    return WithBits(source.Header.biBitCount, [&](auto bits) {
        return diffuse(
            NewResultRecord(source, bitCount),
            [&](int32_t y, std::vector<uint8_t>& buffer) {
                return paletteRowColors<bits()>(source, y, buffer);
            },
            scanRow);
    });
}

template <class ScanRow>
TDIBRecord diffuseTrueColor(const TTrueColorRows& source, int bitCount, ScanRow scanRow,
                            const char* message) {
    Assert(source.Header().biBitCount == 24 && source.Header().biCompression == BI_RGB, message);
    return diffuse(
        source.NewResult(bitCount), [&](int32_t y, std::vector<uint8_t>&) { return source.Row(y); },
        scanRow);
}

auto blackWhiteScan(int32_t width) {
    return [width, stride = DIBStride(width, 1)](const uint8_t* colors, TRowBuffers& rows,
                                                 auto step, uint8_t* out) {
        scanBlackWhite<step()>(colors, rows, rows.Current.data(), rows.White.data(), width);
        packBits(rows.White.data(), width, out, stride);
    };
}

auto halftoneScan(int32_t width) {
    return [width, stride = DIBStride(width, 8)](const uint8_t* colors, TRowBuffers& rows,
                                                 auto step, uint8_t* out) {
        scanColor<step()>(colors, rows, rows.Current.data(), out, width);
        std::memset(out + width, 0, stride - static_cast<size_t>(width));
    };
}

TDIBRecord withBlackWhite(TDIBRecord result) {
    SetBlackWhiteColors(result);
    return result;
}

TDIBRecord withHalftonePalette(TDIBRecord result) {
    result.Header.biClrUsed = HalftonePaletteSize;
    for (int i = 0; i < HalftonePaletteSize; ++i) result.Colors[i] = HalftoneColor(i);
    return result;
}

}  // namespace

TDIBRecord ConvertToHalfToneBW(const TDIBRecord& source, const TConvertContext& context) {
    checkInput(source, "ConvertToHalfToneBW: Invalid DIB Format",
               "ConvertToHalfToneBW: Invalid Bit Count");
    if (source.Header.biBitCount == 24)
        return ConvertTrueColorToHalfToneBW(TTrueColorRows(source), context);
    return withBlackWhite(diffusePalette(source, 1, blackWhiteScan(source.Width())));
}

TDIBRecord ConvertToHalfTone(const TDIBRecord& source, const TConvertContext& context) {
    checkInput(source, "ConvertToHalfTone: Invalid DIB Format",
               "ConvertToHalfTone: Invalid Bit Count");
    if (source.Header.biBitCount == 24)
        return ConvertTrueColorToHalfTone(TTrueColorRows(source), context);
    return withHalftonePalette(diffusePalette(source, 8, halftoneScan(source.Width())));
}

TDIBRecord ConvertTrueColorToHalfToneBW(const TTrueColorRows& source,
                                        const TConvertContext& /*context*/) {
    return withBlackWhite(diffuseTrueColor(source, 1, blackWhiteScan(source.Width()),
                                           "ConvertTrueColorToHalfToneBW: Invalid DIB Format"));
}

TDIBRecord ConvertTrueColorToHalfTone(const TTrueColorRows& source,
                                      const TConvertContext& /*context*/) {
    return withHalftonePalette(diffuseTrueColor(source, 8, halftoneScan(source.Width()),
                                                "ConvertTrueColorToHalfTone: Invalid DIB Format"));
}

}  // namespace glimmo
