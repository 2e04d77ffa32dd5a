/*
 * Paints fixed 32-bit test pictures in memory: a desktop with a vertical gradient, a task bar,
 * four windows of glyph-like strokes with a photo area in the last one, or a picture that is
 * photograph-like throughout. Every drawing step ends in Painter's pixel write, which skips points
 * outside the bitmap. The text comes from a sequence seeded per window and the grain from a fixed
 * xorshift state, so equal sizes give equal pixels.
 */
#include "dib_pictures.h"

#include <cmath>
#include <cstdint>

namespace glimmo::bench {
namespace {

struct Painter {
    TBitmap& bitmap;

    // Stores blue, green, red and a zero byte at four bytes per pixel; points outside the bitmap
    // are dropped, so shapes can run past its edges.
    void pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
        uint8_t* p = bitmap.ScanLine(y) + 4 * x;
        p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
    }

    void rect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixel(x, y, r, g, b);
    }

    // A window: border, gradient title bar, flat client area, lines of "text".
    void window(int x0, int y0, int x1, int y1, uint32_t seed) {
        rect(x0, y0, x1, y1, 90, 90, 96);
        for (int x = x0 + 1; x < x1 - 1; ++x) {
            // Title shade t runs from 0 towards 255 across the width, and max(1, ...) keeps a
            // zero-width window from dividing by zero; 450 pixels into a 900-wide window, t is
            // 127, giving red 52, green 99 and blue 169.
            const int t = (x - x0) * 255 / std::max(1, x1 - x0);
            for (int y = y0 + 1; y < y0 + 24; ++y)
                pixel(x, y, static_cast<uint8_t>(10 + t / 3), static_cast<uint8_t>(36 + t / 2),
                      static_cast<uint8_t>(106 + t / 2));
        }
        rect(x0 + 1, y0 + 24, x1 - 1, y1 - 1, 240, 240, 240);
        text(x0 + 8, y0 + 32, x1 - 8, y1 - 8, seed);
    }

    // Rows of glyph-like strokes: dark vertical and horizontal bars with antialiased edges.
    void text(int x0, int y0, int x1, int y1, uint32_t seed) {
        for (int line = y0; line + 14 < y1; line += 18) {
            for (int x = x0; x + 7 < x1; x += 8) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 7 == 0) continue;  // a space
                const unsigned glyph = seed >> 20;
                for (int y = 0; y < 12; ++y)
                    for (int dx = 0; dx < 6; ++dx) {
                        // Column dx reads glyph bit dx%4: when it is set, columns 1 and 4 are a
                        // full-height stroke; when it is clear, only rows 5 and 11 are dark. So
                        // column 1 is solid for a set bit 1 and two dots otherwise.
                        const bool on =
                            ((glyph >> (dx % 4)) & 1) ? (dx == 1 || dx == 4) : (y == 5 || y == 11);
                        const bool edge = ((glyph >> (y % 8)) & 3) == 1 && dx == 2;
                        if (on)
                            pixel(x + dx, line + y, 20, 20, 24);
                        else if (edge)
                            pixel(x + dx, line + y, 150, 150, 160);
                    }
            }
        }
    }

    // Smooth shapes plus fine grain, like a photograph.
    void photo(int x0, int y0, int x1, int y1) {
        // The fixed xorshift32 start makes the grain the same on every call; the grain spans -6 to
        // 6.
        uint32_t noise = 2463534242u;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                const double u = (x - x0) / 97.0, v = (y - y0) / 71.0;
                const int grain = static_cast<int>(noise % 13) - 6;
                auto channel = [&](double a, double b) {
                    const double s = 128 + 90 * std::sin(u * a + v * b) * std::cos(v * a - u);
                    return static_cast<uint8_t>(std::clamp(static_cast<int>(s) + grain, 0, 255));
                };
                pixel(x, y, channel(1.3, 0.7), channel(0.9, 1.1), channel(0.5, 1.7));
            }
    }
};

}  // namespace

TBitmap MakeScreenshot(int width, int height) {
    TBitmap bitmap(width, height, pf32bit);
    Painter p{bitmap};
    // Desktop gradient, task bar, three overlapping windows and a photo viewer.
    for (int y = 0; y < height; ++y)
        p.rect(0, y, width, y + 1, static_cast<uint8_t>(30 + y * 60 / height),
               static_cast<uint8_t>(80 + y * 80 / height),
               static_cast<uint8_t>(140 + y * 60 / height));
    p.rect(0, height - 40, width, height, 32, 32, 40);
    p.window(width / 20, height / 15, width / 2, height * 2 / 3, 1);
    p.window(width / 3, height / 5, width * 4 / 5, height * 5 / 6, 2);
    p.window(width * 3 / 5, height / 10, width * 19 / 20, height / 2, 3);
    p.window(width / 10, height / 2, width / 2, height - 60, 4);
    // Fills exactly the client area of the fourth window, inside its border and below its title
    // bar, over the text drawn there; at 1920x1080 it covers (193, 564) to (959, 1019), with the
    // end excluded.
    p.photo(width / 10 + 1, height / 2 + 24, width / 2 - 1, height - 61);
    return bitmap;
}

TBitmap MakePhoto(int width, int height) {
    TBitmap bitmap(width, height, pf32bit);
    Painter{bitmap}.photo(0, 0, width, height);
    return bitmap;
}

}  // namespace glimmo::bench
