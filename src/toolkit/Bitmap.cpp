/*
 * Stores pixels in a padded row buffer whose size ByteSize computes with overflow checks;
 * reallocate and the constructors set width, height, format and stride together, so ScanLine's
 * offset y * stride stays inside the buffer. Pixel and SetPixel decode and encode each format, and
 * palette formats map colours through nearestEntry. SetSize and SetPixelFormat build a new bitmap,
 * take its buffer, then call Changed. Copies and moves carry the pixels, palette and transparency,
 * but not the TGraphic handlers.
 */
#include "toolkit/Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "toolkit/CheckedMath.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// The 16 colours that begin both the pf4bit and the pf8bit default palettes.
constexpr TPaletteEntry Vga16[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};

bool isPaletteFormat(TPixelFormat format) {
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

// Uses squared distance in RGB. Ties go to the lower index, because only a strictly smaller
// distance replaces the best one. With no palette, every colour maps to entry 0.
int nearestEntry(const HPALETTE& palette, TColor color) {
    if (!palette) return 0;
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry
    // always becomes the best.
    int bestDistance = 1 << 30;
    const auto& entries = palette->palPalEntry;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int dr = entries[i].peRed - GetRValue(color);
        const int dg = entries[i].peGreen - GetGValue(color);
        const int db = entries[i].peBlue - GetBValue(color);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

// The return after the switch covers a value outside the enum.
int StorageBits(TPixelFormat format) {
    switch (format) {
        case pf1bit:
            return 1;
        case pf4bit:
            return 4;
        case pf8bit:
            return 8;
        case pf15bit:
        case pf16bit:
        case pfCustom:
            return 16;
        case pf32bit:
            return 32;
        case pfDevice:
        case pf24bit:
            return 24;
    }
    return 24;
}

HPALETTE DefaultPalette(TPixelFormat format) {
    TLogPalette log;
    if (format == pf1bit) {
        log.palPalEntry = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (format == pf4bit) {
        log.palPalEntry.assign(std::begin(Vga16), std::end(Vga16));
    } else if (format == pf8bit) {
        log.palPalEntry.assign(std::begin(Vga16), std::end(Vga16));
        // Six levels per channel in steps of 51 (0, 51, … 255) give 216 entries, so there are 232
        // before the greys.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    log.palPalEntry.push_back({static_cast<uint8_t>(r * 51),
                                               static_cast<uint8_t>(g * 51),
                                               static_cast<uint8_t>(b * 51), 0});
        // Twenty-four greys fill the palette to 256, from 8 to 238 in steps of 10.
        for (int i = 0; log.palPalEntry.size() < 256; ++i) {
            const auto grey = static_cast<uint8_t>(8 + i * 10);
            log.palPalEntry.push_back({grey, grey, grey, 0});
        }
    } else {
        return nullptr;
    }
    return CreatePalette(log);
}

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
    reallocate(width, height, format);
    palette_ = DefaultPalette(format);
}

// A larger buffer is accepted, and its extra bytes stay unused. ByteSize rejects a negative or
// oversized size before any field is assigned.
TBitmap::TBitmap(int width, int height, TPixelFormat format, TPixelBuffer pixels) {
    int stride = 0;
    if (pixels.size() < ByteSize(width, height, format, &stride))
        throw EInvalidGraphicOperation("Bitmap: too few bytes for the pixels");
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = stride;
    palette_ = DefaultPalette(format);
}

// NOLINTNEXTLINE(bugprone-copy-constructor-init): a copy takes none of the event handlers
TBitmap::TBitmap(const TBitmap& other) : TGraphic() {
    *this = other;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this == &other) return *this;
    pixels_ = other.pixels_;  // first: a failure leaves this bitmap as it was
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    stride_ = other.stride_;
    palette_ = other.palette_;
    transparentMode_ = other.transparentMode_;
    transparentColor_ = other.transparentColor_;
    // The base class's transparent flag is copied through its setter.
    TGraphic::SetTransparent(other.Transparent());
    return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : TGraphic() {
    takePixels(std::move(other));
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) takePixels(std::move(other));
    return *this;
}

// Leaves the source with zero size and stride, so it is Empty and ScanLine rejects every row. Its
// format and transparency are copied, not reset.
void TBitmap::takePixels(TBitmap&& other) noexcept {
    pixels_ = std::move(other.pixels_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    format_ = other.format_;
    stride_ = std::exchange(other.stride_, 0);
    palette_ = std::move(other.palette_);
    transparentMode_ = other.transparentMode_;
    transparentColor_ = other.transparentColor_;
    TGraphic::SetTransparent(other.Transparent());
}

// Example: width 10 at pf24bit is 240 bits, padded to (240 + 31) / 32 * 4 = 28 bytes per row, and
// height 5 makes 140 bytes. A row over INT32_MAX bytes or a total over 2^40 bytes raises
// EOutOfResources.
uint64_t TBitmap::ByteSize(int width, int height, TPixelFormat format, int* stride) {
    if (width < 0 || height < 0) throw EInvalidGraphicOperation("Invalid bitmap size");
    uint64_t rowBytes = 0, total = 0;
    if (!checkedRowStride(static_cast<uint64_t>(width), StorageBits(format), rowBytes) ||
        !checkedMul(rowBytes, static_cast<uint64_t>(height), total) || rowBytes > INT32_MAX ||
        total > (uint64_t{1} << 40))
        throw EOutOfResources("Out of system resources");
    if (stride) *stride = static_cast<int>(rowBytes);
    return total;
}

// The buffer is built before any field is assigned, so a throw from ByteSize or the allocation
// leaves the bitmap unchanged.
void TBitmap::reallocate(int width, int height, TPixelFormat format) {
    int stride = 0;
    pixels_ = TPixelBuffer(ByteSize(width, height, format, &stride));
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = stride;
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Building the new bitmap first means that a size which is too large throws before this bitmap
    // changes.
    TBitmap resized(width, height, format_);
    const int rows = std::min(height_, height);
    // Bytes per copied row are the shared width's bits over 8, plus one for a partly used last
    // byte, capped by the shorter stride. Example: pf4bit widths 5 and 3 give 3 * 4 / 8 + 1 = 2
    // bytes, and both strides are 4.
    const size_t bytes = std::min<size_t>(
        static_cast<size_t>(std::min(width_, width)) * StorageBits(format_) / 8 + 1,
        static_cast<size_t>(std::min(stride_, resized.stride_)));
    for (int y = 0; y < rows && bytes > 0; ++y)
        std::memcpy(resized.ScanLine(y), ScanLine(y), bytes);
    pixels_ = std::move(resized.pixels_);
    width_ = width;
    height_ = height;
    stride_ = resized.stride_;
    // A bitmap without a palette gets its format's default; an existing palette is kept.
    if (!palette_) palette_ = DefaultPalette(format_);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) return;
    TBitmap converted(width_, height_, format);
    // The old palette is kept only between palette formats, and only when the new format can index
    // all its entries: 16 entries fit pf8bit, but 256 do not fit pf4bit. Otherwise the new
    // format's default palette applies.
    if (isPaletteFormat(format) && isPaletteFormat(format_) && palette_ &&
        palette_->palPalEntry.size() <= (size_t{1} << StorageBits(format)))
        converted.palette_ = palette_;
    // Every pixel passes through RGB, so a palette target costs one palette search per pixel.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) converted.SetPixel(x, y, Pixel(x, y));
    pixels_ = std::move(converted.pixels_);
    format_ = format;
    stride_ = converted.stride_;
    palette_ = std::move(converted.palette_);
    Changed();
}

uint8_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + static_cast<size_t>(y) * stride_;
}

const uint8_t* TBitmap::ScanLine(int y) const {
    // Shares the bounds check of the writable overload.
    return const_cast<TBitmap*>(this)->ScanLine(y);
}

void TBitmap::SetPalette(const HPALETTE& palette) {
    palette_ = palette;
    SetPaletteModified(true);
    Changed();
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
    const uint8_t* row = ScanLine(y);
    const ptrdiff_t at = x;  // byte offsets in ptrdiff_t, never an int product
    auto entry = [&](int index) {
        // No palette, or an index past its entries, reads as black.
        if (!palette_ || index >= static_cast<int>(palette_->palPalEntry.size())) return clBlack;
        const auto& e = palette_->palPalEntry[index];
        return RGBColor(e.peRed, e.peGreen, e.peBlue);
    };
    switch (format_) {
        case pf1bit:
            // The leftmost pixel sits in the high bit: x = 10 reads bit 5 of byte 1.
            return entry((row[x / 8] >> (7 - x % 8)) & 1);
        case pf4bit:
            // An even x is in the high nibble and an odd x in the low one.
            return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        case pf8bit:
            return entry(row[x]);
        case pf16bit: {
            const int w = row[2 * at] | (row[2 * at + 1] << 8);
            // A little-endian 5-6-5 word, each field scaled to 0..255: a red field of 31 gives
            // 255, and 16 gives 131.
            return RGBColor(((w >> 11) & 31) * 255 / 31, ((w >> 5) & 63) * 255 / 63,
                            (w & 31) * 255 / 31);
        }
        case pf15bit:
        case pfCustom: {
            const int w = row[2 * at] | (row[2 * at + 1] << 8);
            return RGBColor(((w >> 10) & 31) * 255 / 31, ((w >> 5) & 31) * 255 / 31,
                            (w & 31) * 255 / 31);
        }
        case pf32bit:
            // Bytes are blue, green, red; the fourth byte is ignored on reading.
            return RGBColor(row[4 * at + 2], row[4 * at + 1], row[4 * at]);
        case pfDevice:
        case pf24bit:
            return RGBColor(row[3 * at + 2], row[3 * at + 1], row[3 * at]);
    }
    return clBlack;
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // System colours are resolved first, so the channels are taken from a plain RGB value.
    color = ColorToRGB(color);
    uint8_t* row = ScanLine(y);
    const ptrdiff_t at = x;  // byte offsets in ptrdiff_t, never an int product
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (format_) {
        case pf1bit: {
            const int bit = 7 - x % 8;
            // Clears the pixel's bit, then sets it from the low bit of the nearest entry.
            row[x / 8] = static_cast<uint8_t>((row[x / 8] & ~(1 << bit)) |
                                              ((nearestEntry(palette_, color) & 1) << bit));
            break;
        }
        case pf4bit: {
            const int shift = x % 2 ? 0 : 4;
            row[x / 2] = static_cast<uint8_t>((row[x / 2] & ~(15 << shift)) |
                                              ((nearestEntry(palette_, color) & 15) << shift));
            break;
        }
        case pf8bit:
            row[x] = static_cast<uint8_t>(nearestEntry(palette_, color));
            break;
        case pf16bit: {
            // Drops low bits: red 255 becomes 31 and reads back as 255, but 200 becomes 25 and
            // reads back as 205.
            const int w = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            row[2 * at] = static_cast<uint8_t>(w);
            row[2 * at + 1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        case pf15bit:
        case pfCustom: {
            const int w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            row[2 * at] = static_cast<uint8_t>(w);
            row[2 * at + 1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        case pf32bit:
            row[4 * at] = static_cast<uint8_t>(b);
            row[4 * at + 1] = static_cast<uint8_t>(g);
            row[4 * at + 2] = static_cast<uint8_t>(r);
            // The unused byte is written as zero.
            row[4 * at + 3] = 0;
            break;
        case pfDevice:
        case pf24bit:
            row[3 * at] = static_cast<uint8_t>(b);
            row[3 * at + 1] = static_cast<uint8_t>(g);
            row[3 * at + 2] = static_cast<uint8_t>(r);
            break;
    }
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return transparentColor_;
    // An empty bitmap has no bottom-left pixel to read, so it gives clNone.
    return Empty() ? clNone : Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    // clNone switches back to automatic mode; any other colour fixes it.
    transparentMode_ = color == clNone ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::Assign(const TPersistent* source) {
    if (source == nullptr) {
        // The format is kept; the pixels and palette are dropped.
        reallocate(0, 0, format_);
        palette_ = nullptr;
        Changed();
        return;
    }
    // The copy assignment does not call Changed, so it is called here.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        *this = *bitmap;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::AssignTo(TPersistent& dest) const {
    // Copying into another TBitmap goes through that bitmap's Assign, so both directions share one
    // path.
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        bitmap->Assign(this);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TBitmap::LoadFromStream(TStream&) {
    throw EInvalidGraphicOperation("TBitmap: no stream codec; use a picture format class");
}

void TBitmap::SaveToStream(TStream&) {
    throw EInvalidGraphicOperation("TBitmap: no stream codec; use a picture format class");
}

}  // namespace glimmo
