/*
 * Tests the overlay's selection logic on in-memory bitmaps, with no display involved. Marks are
 * drawn by inverting pixels, so drawing the same mark twice must bring back the original picture.
 * A TScreenSelector is built from a frozen picture, a flag and a window list, then driven with
 * mouse and key calls. In region mode a drag cuts a rectangle out of the frozen picture. In window
 * mode the frame follows the listed window under the pointer, and in control mode a lookup is
 * asked for the controls a program draws.
 */
#include "capture/FullScreenSelect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "capture/FullScreenDraw.h"
#include "support/FakeScreen.h"

namespace glimmo {
namespace {

// Each pixel holds PatternAt(x, y), so any pixel of a cut-out can be checked against the screen
// coordinates it came from.
std::unique_ptr<TBitmap> Pattern(int width, int height, TPixelFormat format = pf32bit) {
    auto bitmap = std::make_unique<TBitmap>(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, PatternAt(x, y));
    return bitmap;
}

// Sizes are compared first so memcmp never reads past the smaller buffer; it then compares
// BytesPerLine times Height bytes, whole rows as stored.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.BytesPerLine()) * a.Height()) == 0;
}

TEST(OverlayMarks, DrawingTwiceRestoresThePixels) {
    for (TPixelFormat format : {pf32bit, pf16bit}) {
        const auto original = Pattern(11, 9, format);
        TBitmap picture = *original;
        // The marks include corners off the picture, corners given in reverse and a one-pixel
        // band: {4, 4} to {5, 5} covers only pixel (4, 4), since right and bottom are exclusive.
        struct TMark {
            bool frame;
            TPoint a, b;
        } marks[] = {{true, {2, 1}, {9, 8}},
                     {true, {-3, -2}, {20, 4}},
                     {false, {9, 7}, {1, 2}},
                     {false, {4, 4}, {5, 5}},
                     {true, {3, 3}, {4, 8}}};
        for (const auto& m : marks) {
            auto draw = [&] {
                m.frame ? DrawWindowFrame(picture, m.a, m.b) : DrawBand(picture, m.a, m.b);
            };
            // Drawing a mark must change something, and drawing it again must undo it exactly,
            // which holds only if each pixel is inverted once per draw, also at clipped edges and
            // corners.
            draw();
            EXPECT_FALSE(SamePixels(picture, *original));
            draw();
            EXPECT_TRUE(SamePixels(picture, *original));
        }
        DrawWindowFrame(picture, {0, 0}, {0, 0});  // the first erase leaves no mark
        EXPECT_TRUE(SamePixels(picture, *original));
    }
}

TEST(OverlayMarks, BandInvertsItsOutlineOnly) {
    // A new bitmap reads as black here, so the inverted outline turns white while the inside stays
    // black.
    TBitmap picture(8, 6, pf32bit);
    DrawBand(picture, {6, 5}, {1, 1});  // corners in any order
    EXPECT_EQ(picture.Pixel(1, 1), clWhite);
    EXPECT_EQ(picture.Pixel(5, 4), clWhite);
    EXPECT_EQ(picture.Pixel(6, 5), clBlack);  // right and bottom exclusive
    EXPECT_EQ(picture.Pixel(3, 2), clBlack);  // no fill
}

struct TDrag {
    TPoint press, move, release;
    TRect expected;
};

TEST(OverlayRegion, SameRectangleWhicheverWayItIsDragged) {
    // Expected rectangles end one past the released pixel: dragging between (10, 10) and (110, 60)
    // either way gives {10, 10, 111, 61}, 101 by 51 pixels. The last case moves to (50, 50) but
    // releases at (60, 70), so the release point sets the far corner.
    const TDrag drags[] = {{{10, 10}, {110, 60}, {110, 60}, {10, 10, 111, 61}},
                           {{110, 60}, {10, 10}, {10, 10}, {10, 10, 111, 61}},
                           {{110, 10}, {10, 60}, {10, 60}, {10, 10, 111, 61}},
                           {{5, 5}, {50, 50}, {60, 70}, {5, 5, 61, 71}}};
    for (const auto& d : drags) {
        TScreenSelector selector(Pattern(200, 100), true, {});
        EXPECT_EQ(selector.MouseDown(TMouseButton::Left, d.press),
                  TOverlayVerdict::ProcessMessages);
        selector.MouseMove(d.move);
        EXPECT_EQ(selector.MouseUp(TMouseButton::Left, d.release), TOverlayVerdict::Accept);
        EXPECT_TRUE(selector.Accepted());
        const auto result = selector.GetSelection();
        EXPECT_EQ(result->Width(), d.expected.Width());
        EXPECT_EQ(result->Height(), d.expected.Height());
        EXPECT_EQ(result->Pixel(0, 0), PatternAt(d.expected.Left, d.expected.Top));
        EXPECT_EQ(result->Pixel(result->Width() - 1, result->Height() - 1),
                  PatternAt(d.expected.Right - 1, d.expected.Bottom - 1));
        // The selection comes from the frozen screen, never from the marked picture.
        EXPECT_EQ(result->Pixel(0, 1), PatternAt(d.expected.Left, d.expected.Top + 1));
    }
}

TEST(OverlayRegion, ShortDragKeepsTheOverlayOpenAndANewPressErasesTheBand) {
    const auto original = Pattern(50, 40);
    TScreenSelector selector(std::make_unique<TBitmap>(*original), true, {});
    selector.MouseDown(TMouseButton::Left, {10, 10});
    selector.MouseMove({13, 30});
    // A drag 4 pixels wide (10 to 13) stays open although it is 21 pixels high, while the 5 by 5
    // drag below is accepted.
    EXPECT_EQ(selector.MouseUp(TMouseButton::Left, {13, 30}), TOverlayVerdict::KeepOpen);
    EXPECT_FALSE(selector.Accepted());
    EXPECT_FALSE(SamePixels(selector.Picture(), *original));  // the band stays
    selector.MouseDown(TMouseButton::Left, {20, 20});
    EXPECT_TRUE(SamePixels(selector.Picture(), *original));
    selector.MouseMove({24, 24});
    EXPECT_EQ(selector.MouseUp(TMouseButton::Left, {24, 24}), TOverlayVerdict::Accept);
    EXPECT_EQ(selector.GetSelection()->Width(), 5);
}

TEST(OverlayRegion, CancelAndIgnoredInput) {
    TScreenSelector selector(Pattern(50, 40), true, {});
    // With no press before them, neither a click nor a release accepts anything.
    EXPECT_EQ(selector.Click(), TOverlayVerdict::KeepOpen);
    EXPECT_EQ(selector.MouseUp(TMouseButton::Left, {30, 30}), TOverlayVerdict::KeepOpen);
    int key = 'A';
    EXPECT_EQ(selector.KeyUp(key), TOverlayVerdict::KeepOpen);
    EXPECT_EQ(selector.MouseDown(TMouseButton::Middle, {3, 3}), TOverlayVerdict::KeepOpen);
    EXPECT_EQ(selector.MouseDown(TMouseButton::Right, {3, 3}), TOverlayVerdict::Cancel);
    key = VK_ESCAPE;
    // Escape cancels and sets the key to zero through the reference.
    EXPECT_EQ(selector.KeyUp(key), TOverlayVerdict::Cancel);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(selector.Accepted());
}

TEST(OverlayWindow, FrameFollowsTheWindowUnderThePointer) {
    const auto original = Pattern(64, 48);
    // Each entry gives rectangle, handle, parent, title and class text; the last covers the whole
    // picture as the desktop.
    std::vector<TWinRect> list{{{10, 10, 40, 30}, 20, NoWindow, "Save", "{Dialog}"},
                               {{-5, 20, 30, 60}, 21, NoWindow, "", "{Term}"},
                               {{0, 0, 64, 48}, 1, NoWindow, DesktopTitle, "{}"}};
    TScreenSelector selector(std::make_unique<TBitmap>(*original), false, list);
    selector.MouseMove({15, 15});
    EXPECT_EQ(selector.HintText(), "Save");
    EXPECT_EQ(selector.TakeChangedArea(), (TRect{10, 10, 40, 30}));
    selector.MouseMove({20, 20});  // same window: nothing redrawn
    // The pointer is still inside "Save", so no frame changed and the area taken is empty.
    EXPECT_EQ(selector.TakeChangedArea().Width(), 0);
    // (5, 40) lies outside "Save" but inside the untitled window 21, whose hint falls back to its
    // class text.
    selector.MouseMove({5, 40});
    EXPECT_EQ(selector.HintText(), "{Term}");
    TBitmap expected = *original;
    DrawWindowFrame(expected, {-5, 20}, {30, 60});
    EXPECT_TRUE(SamePixels(selector.Picture(), expected));  // the old frame is gone
    // In window mode a left press does not accept; the Click afterwards does.
    EXPECT_EQ(selector.MouseDown(TMouseButton::Left, {5, 40}), TOverlayVerdict::KeepOpen);
    EXPECT_EQ(selector.Click(), TOverlayVerdict::Accept);
    // Window 21 spans -5..30 by 20..60, and clipped to the 64 by 48 picture it is 0..30 by 20..48:
    // 30 by 28 pixels starting at pattern (0, 20).
    const auto result = selector.GetSelection();  // clipped to the frozen screen
    EXPECT_EQ(result->Width(), 30);
    EXPECT_EQ(result->Height(), 28);
    EXPECT_EQ(result->Pixel(0, 0), PatternAt(0, 20));
}

// Only the pick of controls asks programs for the controls they draw.
TEST(OverlayWindow, ControlModeAsksForDrawnControls) {
    std::vector<TWinRect> list{{{10, 10, 40, 30}, 20, NoWindow, "Save", "{Dialog}"},
                               {{0, 0, 64, 48}, 1, NoWindow, DesktopTitle, "{}"}};
    for (const bool controlMode : {false, true}) {
        TScreenSelector selector(Pattern(64, 48), false, list);
        selector.ControlMode = controlMode;
        int asked = 0;
        // Asked about window 20 under (15, 15), the lookup answers {12, 12, 20, 18}, which becomes
        // the 8-pixel-wide selection, and its name "OK" is appended to the title.
        selector.ControlAt = [&](TWindowHandle window, TPoint) {
            ++asked;
            EXPECT_EQ(window, 20u);
            return std::optional<TControlInfo>(TControlInfo{{12, 12, 20, 18}, "OK", "push button"});
        };
        selector.MouseMove({15, 15});
        EXPECT_EQ(asked, controlMode ? 1 : 0);
        EXPECT_EQ(selector.HintText(), controlMode ? "Save - OK" : "Save");
        selector.Click();
        EXPECT_EQ(selector.GetSelection()->Width(), controlMode ? 8 : 30);
    }
}

TEST(OverlayWindow, ClickWithoutAMovePicksThePointedWindow) {
    std::vector<TWinRect> list{{{10, 10, 40, 30}, 20, NoWindow, "Save", "{Dialog}"}};
    TScreenSelector selector(Pattern(64, 48), false, list);
    // No MouseMove comes first, so the press itself must find the window under (12, 12).
    selector.MouseDown(TMouseButton::Left, {12, 12});
    selector.Click();
    EXPECT_EQ(selector.GetSelection()->Width(), 30);
}

}  // namespace
}  // namespace glimmo
