// Desktop pixels from Wayland outputs: layout coordinates scaled to the desktop, and an
// output's copied frame (any of the accepted formats, either row order, a lower scale)
// placed into a capture.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/DesktopLayout.h"
#include "platform/ScreencopyPixels.h"

namespace glimmo {
namespace {

TEST(DesktopLayout, ScalesEdgesSoNeighboursStayNeighbours) {
    EXPECT_EQ(DesktopRect({1280, 0, 1280, 720}, 1.5), (TRect{1920, 0, 3840, 1080}));
    EXPECT_EQ(DesktopRect({0, 0, 333, 100}, 1.5).Right, DesktopRect({333, 0, 10, 10}, 1.5).Left);
    EXPECT_EQ(DesktopRect({-640, 10, 640, 480}, 2), (TRect{-1280, 20, 0, 980}));
}

TEST(DesktopLayout, DesktopScaleIsTheLargest) {
    EXPECT_EQ(DesktopScale({1, 2, 1.5}), 2);
    EXPECT_EQ(DesktopScale({}), 1);
    EXPECT_EQ(DesktopScale({0.5, std::numeric_limits<double>::quiet_NaN()}), 1);
}

TEST(DesktopLayout, FractionalOutputHeldOneToOne) {
    // 640x480 device pixels at 1.5, which sway lays out as 427x320 units.
    EXPECT_EQ(OutputScale(640, 427), 1.5);
    EXPECT_EQ(OutputScale(2560, 1280), 2);
    EXPECT_EQ(OutputScale(0, 0), 1);
    EXPECT_EQ(OutputDesktopRect({1280, 0, 427, 320}, 640, 480, 1.5), (TRect{1920, 0, 2560, 480}));
    // Below the desktop's scale: enlarged to the layout size at that scale.
    EXPECT_EQ(OutputDesktopRect({0, 0, 1280, 720}, 1280, 720, 1.5), (TRect{0, 0, 1920, 1080}));
}

TEST(ScreencopyPixels, FormatsOfTheCompositor) {
    EXPECT_EQ(FrameLayoutOf(0), TFrameLayout::Bgrx);                  // ARGB8888
    EXPECT_EQ(FrameLayoutOf(1), TFrameLayout::Bgrx);                  // XRGB8888
    EXPECT_EQ(FrameLayoutOf(0x34324241), TFrameLayout::Rgbx);         // ABGR8888
    EXPECT_EQ(FrameLayoutOf(0x34324258), TFrameLayout::Rgbx);         // XBGR8888
    EXPECT_EQ(FrameLayoutOf(0x36314752), TFrameLayout::Unsupported);  // RGB565
}

// A 3x2 frame of six different colours, its rows padded to 16 bytes: no symmetry hides a
// swapped channel, a turned-over row order or a wrong column.
constexpr TColor Colours[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0x808080}};

std::vector<uint8_t> FrameBytes(TFrameLayout layout, bool yInvert) {
    std::vector<uint8_t> bytes(32, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const TColor colour = Colours[yInvert ? 1 - y : y][x];
            uint8_t* pixel = &bytes[size_t(y) * 16 + size_t(x) * 4];
            const uint8_t red = GetRValue(colour), green = GetGValue(colour),
                          blue = GetBValue(colour);
            pixel[0] = layout == TFrameLayout::Bgrx ? blue : red;
            pixel[1] = green;
            pixel[2] = layout == TFrameLayout::Bgrx ? red : blue;
            pixel[3] = 0xFF;
        }
    return bytes;
}

TEST(ScreencopyPixels, FrameIntoTheCapture) {
    struct TCase {
        const char* name;
        TFrameLayout layout;
        bool yInvert;
        TRect output;  // where the frame lies on the desktop
        TRect area;    // what is captured
    };
    const TCase cases[] = {
        {"bgrx, 1:1", TFrameLayout::Bgrx, false, {10, 20, 13, 22}, {10, 20, 13, 22}},
        {"rgbx", TFrameLayout::Rgbx, false, {10, 20, 13, 22}, {10, 20, 13, 22}},
        {"bottom row first", TFrameLayout::Bgrx, true, {10, 20, 13, 22}, {10, 20, 13, 22}},
        {"lower scale, doubled", TFrameLayout::Rgbx, true, {0, 0, 6, 4}, {0, 0, 6, 4}},
        {"area cuts the output", TFrameLayout::Bgrx, false, {0, 0, 6, 4}, {3, 1, 8, 3}},
    };
    for (const TCase& c : cases) {
        const auto bytes = FrameBytes(c.layout, c.yInvert);
        TBitmap capture(c.area.Width(), c.area.Height(), pf32bit);
        ComposeFrame({bytes.data(), 3, 2, 16, c.layout, c.yInvert}, c.output, c.area, capture);
        for (int y = c.area.Top; y < c.area.Bottom; ++y)
            for (int x = c.area.Left; x < c.area.Right; ++x) {
                const bool onOutput = x < c.output.Right && y < c.output.Bottom;
                const TColor expected = onOutput
                                            ? Colours[(y - c.output.Top) * 2 / c.output.Height()]
                                                     [(x - c.output.Left) * 3 / c.output.Width()]
                                            : 0;  // off every output: black
                EXPECT_EQ(capture.Pixel(x - c.area.Left, y - c.area.Top), expected)
                    << c.name << " at " << x << "," << y;
            }
    }
}

// A turned or mirrored output shows its frame's pixels elsewhere: the 3x2 frame, shown as
// the compositor would show it, read back pixel by pixel.
TEST(ScreencopyPixels, TurnedAndMirroredOutputs) {
    struct TCase {
        int transform;
        std::vector<std::vector<TColor>> shown;  // rows as the output shows them
    };
    const TColor a = Colours[0][0], b = Colours[0][1], c = Colours[0][2], d = Colours[1][0],
                 e = Colours[1][1], f = Colours[1][2];
    const TCase cases[] = {
        {0, {{a, b, c}, {d, e, f}}},   {1, {{d, a}, {e, b}, {f, c}}}, {2, {{f, e, d}, {c, b, a}}},
        {3, {{c, f}, {b, e}, {a, d}}}, {4, {{c, b, a}, {f, e, d}}},   {5, {{a, d}, {b, e}, {c, f}}},
        {6, {{d, e, f}, {a, b, c}}},   {7, {{f, c}, {e, b}, {d, a}}},
    };
    const auto bytes = FrameBytes(TFrameLayout::Bgrx, false);
    for (const TCase& c : cases) {
        const int width = int(c.shown.front().size()), height = int(c.shown.size());
        TBitmap capture(width, height, pf32bit);
        TFrame frame{bytes.data(), 3, 2, 16, TFrameLayout::Bgrx, false, c.transform};
        ComposeFrame(frame, {0, 0, width, height}, {0, 0, width, height}, capture);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(capture.Pixel(x, y), c.shown[size_t(y)][size_t(x)])
                    << "transform " << c.transform << " at " << x << "," << y;
    }
}

TEST(ScreencopyPixels, UnsupportedFormatWritesNothing) {
    const auto bytes = FrameBytes(TFrameLayout::Bgrx, false);
    TBitmap capture(3, 2, pf32bit);
    ComposeFrame({bytes.data(), 3, 2, 16, TFrameLayout::Unsupported, false}, {0, 0, 3, 2},
                 {0, 0, 3, 2}, capture);
    EXPECT_EQ(capture.Pixel(1, 1), 0u);
}

}  // namespace
}  // namespace glimmo
