/*
 * Tests GrabWindow, GrabArea, ChooseForegroundWindow, CursorWanted and WhyUnavailable against a
 * TFakeScreen whose screen holds PatternAt colours, so any grabbed pixel can be traced back to the
 * screen position it came from. GrabWindow and GrabArea take no screen argument, so each test
 * builds its fake first and those calls read the desktop it installs. The tests cover clipping a
 * window to the screen, the walk past unsuitable windows to a foreground one, placing or leaving
 * out the cursor, and how missing desktop features become ECaptureUnavailable errors or reasons a
 * command cannot run.
 */
#include "capture/GrabWindow.h"

#include <gtest/gtest.h>

#include "capture/CaptureCommands.h"
#include "support/FakeScreen.h"

namespace glimmo {
namespace {

constexpr int SW = 64, SH = 48;

struct TClipCase {
    const char* name;
    TRect window;
    int width, height;  // 0 by 0: nothing grabbed
    TPoint origin;      // screen pixel that lands at (0, 0)
};

TEST(GrabWindow, ForegroundWindowIsClippedToTheScreen) {
    // Rectangles keep an exclusive right and bottom, so {50, 40, 80, 60} meets the 64 by 48 screen
    // in {50, 40, 64, 48}, which is 14 by 8. The window {-30, 0, 0, 10} ends at column 0, covers
    // no screen pixel and gives no bitmap.
    const TClipCase cases[] = {
        {"maximized past every edge", {-4, -4, SW + 4, SH - 26}, SW, SH - 26, {0, 0}},
        {"past right and bottom", {50, 40, 80, 60}, 14, 8, {50, 40}},
        {"inside", {3, 5, 10, 9}, 7, 4, {3, 5}},
        {"wholly outside", {SW + 1, 0, SW + 30, 10}, 0, 0, {}},
        {"left of the screen", {-30, 0, 0, 10}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        TFakeScreen fake(SW, SH);
        fake->AddWindow(10, NoWindow, c.window, "W");
        fake->Foreground = 10;
        // The first argument asks for the foreground window instead of the whole desktop, and the
        // second asks for the cursor. A window with nothing on screen yields nullptr, not an empty
        // bitmap.
        const auto bitmap = GrabWindow(true, false);
        if (c.width == 0) {
            EXPECT_EQ(bitmap, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(bitmap->Width(), c.width) << c.name;
        EXPECT_EQ(bitmap->Height(), c.height) << c.name;
        // Checking both corners against PatternAt shows the region is copied one to one from the
        // clipped origin, neither shifted nor scaled.
        EXPECT_EQ(bitmap->Pixel(0, 0), PatternAt(c.origin.X, c.origin.Y)) << c.name;
        EXPECT_EQ(bitmap->Pixel(c.width - 1, c.height - 1),
                  PatternAt(c.origin.X + c.width - 1, c.origin.Y + c.height - 1))
            << c.name;
    }
}

TEST(GrabWindow, DesktopIsTheWholeScreenInItsDepth) {
    // The desktop grab keeps the screen's pixel format for both depths instead of converting it.
    for (TPixelFormat format : {pf32bit, pf16bit}) {
        TFakeScreen fake(SW, SH, format);
        const auto bitmap = GrabWindow(false, false);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->PixelFormat(), format);
        EXPECT_EQ(bitmap->Width(), SW);
        EXPECT_EQ(bitmap->Height(), SH);
        EXPECT_EQ(bitmap->Pixel(63, 47), fake->Screen.Pixel(63, 47));
    }
}

TEST(GrabWindow, ForegroundWalkPassesHiddenAndMinimizedWindows) {
    TFakeScreen fake(SW, SH);
    // The windows are added in this order, so fake->Windows indices 0 to 4 hold ids 10, 11, 14, 12
    // and 13, and those indices are used again below.
    fake->AddWindow(10, NoWindow, {0, 0, 5, 5}).Minimized = true;
    fake->AddWindow(11, NoWindow, {0, 0, 6, 6}).Visible = false;
    fake->AddWindow(14, NoWindow, {-100, -100, -99, -99});  // a window manager's helper
    fake->AddWindow(12, NoWindow, {2, 3, 9, 8});
    fake->AddWindow(13, NoWindow, {0, 0, 20, 20});
    fake->Foreground = 10;
    // Starting from the minimized 10, the walk passes the hidden 11 and the 1 by 1 window 14 lying
    // wholly off screen. It stops at 12, the first suitable window, before reaching 13.
    EXPECT_EQ(ChooseForegroundWindow(*fake), 12u);
    const auto bitmap = GrabWindow(true, false);
    ASSERT_NE(bitmap, nullptr);
    // Window 12 spans {2, 3, 9, 8}: it is 7 wide, and screen pixel (2, 3) sits at its origin.
    EXPECT_EQ(bitmap->Width(), 7);
    EXPECT_EQ(bitmap->Pixel(0, 0), PatternAt(2, 3));

    fake->Foreground = NoWindow;
    EXPECT_EQ(GrabWindow(true, false), nullptr);
    // Windows[3] and Windows[4] are 12 and 13. With both hidden, no window is left for the walk,
    // so the grab gives nullptr even though a foreground window is set.
    fake->Windows[3].Visible = fake->Windows[4].Visible = false;
    fake->Foreground = 10;
    EXPECT_EQ(GrabWindow(true, false), nullptr);
}

// A 3 by 3 cursor, white but for a transparent corner, hotspot in its middle like an I-beam.
TCursorImage Cursor() {
    // The fields are width, height, hotspot x and hotspot y, then 9 row-major pixels with alpha in
    // the top byte, so index 0 is the top-left corner and index 8 the bottom-right.
    TCursorImage cursor{3, 3, 1, 1, std::vector<uint32_t>(9, 0xFFFFFFFF)};
    cursor.Pixels[0] = 0;
    cursor.Pixels[8] = 0x80404040;  // half-covering grey, premultiplied
    return cursor;
}

TEST(GrabWindow, CursorHotspotLandsOnThePointer) {
    struct TCase {
        TRect window;
        TPoint hotspot;  // expected position in the bitmap
    } cases[] = {{{-4, -4, SW + 4, SH - 26}, {30, 20}}, {{20, 10, 50, 40}, {10, 10}}};
    for (const auto& c : cases) {
        TFakeScreen fake(SW, SH);
        fake->FillScreen({0, 0, SW, SH}, clBlack);
        fake->AddWindow(10, NoWindow, c.window, "Other");
        fake->Foreground = 10;
        fake->Pointer = {30, 20};
        fake->Cursor = Cursor();
        const auto bitmap = GrabWindow(true, true);
        ASSERT_NE(bitmap, nullptr);
        // The image is placed with its hotspot (1, 1) on the pointer, so it covers x - 1 to x + 1
        // and y - 1 to y + 1.
        const int x = c.hotspot.X, y = c.hotspot.Y;
        EXPECT_EQ(bitmap->Pixel(x, y), clWhite);
        EXPECT_EQ(bitmap->Pixel(x - 1, y - 1), clBlack);  // transparent corner
        EXPECT_EQ(bitmap->Pixel(x + 1, y - 1), clWhite);
        // The premultiplied grey has alpha 0x80, and the background is the black fill. The grey's
        // 0x40 plus black times the remaining half leaves 0x40 in each channel.
        EXPECT_EQ(bitmap->Pixel(x + 1, y + 1), RGBColor(0x40, 0x40, 0x40));
        EXPECT_EQ(bitmap->Pixel(x + 2, y + 2), clBlack);
    }
}

TEST(GrabWindow, NoCursorOverOurOwnWindows) {
    TFakeScreen fake(SW, SH);
    fake->FillScreen({0, 0, SW, SH}, clBlack);
    // Own marks the window as one of the program's. Even the whole-desktop grab below leaves the
    // cursor out while the pointer is over it.
    fake->AddWindow(10, NoWindow, {0, 0, 40, 40}, "Glimmo").Own = true;
    fake->Pointer = {5, 5};
    fake->Cursor = Cursor();
    EXPECT_EQ(GrabWindow(false, true)->Pixel(5, 5), clBlack);
    fake->Pointer = {50, 5};  // over the bare desktop
    EXPECT_EQ(GrabWindow(false, true)->Pixel(50, 5), clWhite);
}

// Where the desktop draws the cursor into its own grab, the grab is asked for it and no
// cursor image is painted over it a second time.
TEST(GrabWindow, CursorDrawnByTheGrabIsAskedForNotPainted) {
    TFakeScreen fake(SW, SH);
    // CursorInGrab tells the code that the desktop can put the cursor into the grab itself.
    fake->FeatureSet.CursorInGrab = true;
    fake->Pointer = {10, 10};
    fake->Cursor = Cursor();
    const auto bitmap = GrabWindow(false, true);
    EXPECT_TRUE(fake->LastGrabWithCursor);
    // The fake draws no cursor into its grab, so the untouched pattern at the pointer shows that
    // no cursor image was painted afterwards.
    EXPECT_EQ(bitmap->Pixel(10, 10), PatternAt(10, 10));
}

// A desktop that gives no pixels, or no active window, makes every capture fail with its
// reason: never an empty or black picture.
TEST(GrabWindow, DesktopWithoutPixelsOrActiveWindowRaisesItsReason) {
    TFakeScreen fake(SW, SH);
    fake->AddWindow(10, NoWindow, {0, 0, 20, 20}, "W");
    fake->Foreground = 10;
    fake->FeatureSet.ActiveWindowMissing = "no active window here";
    EXPECT_NE(GrabWindow(false, false), nullptr);
    try {
        GrabWindow(true, false);
        FAIL() << "the active window of a desktop that does not tell it";
    } catch (const ECaptureUnavailable& error) {
        EXPECT_STREQ(error.what(), "no active window here");
    }
    fake->FeatureSet.GrabMissing = "no pixels here";
    // GrabCount is read before the failing calls. If it is unchanged afterwards, each call raised
    // its error before asking the fake for pixels.
    const int grabs = fake->GrabCount;
    for (bool foreground : {false, true})
        EXPECT_THROW(GrabWindow(foreground, false), ECaptureUnavailable) << foreground;
    EXPECT_THROW(GrabArea({0, 0, 4, 4}, false), ECaptureUnavailable);
    EXPECT_EQ(fake->GrabCount, grabs);
}

// The windowed program's cursor option asks for the cursor only where the desktop can
// draw it; elsewhere it is greyed out and the captures go on without it.
TEST(GrabWindow, CursorIsWantedOnlyWhereTheDesktopDrawsIt) {
    TFakeScreen fake(SW, SH);
    EXPECT_TRUE(CursorWanted(true));
    EXPECT_FALSE(CursorWanted(false));
    fake->FeatureSet.CursorMissing = "no cursor";
    // Once the cursor is missing, even a user who asks for it gets false.
    EXPECT_FALSE(CursorWanted(true));
}

TEST(CaptureCommands, EachCommandNeedsWhatItUses) {
    TWindowSystemFeatures pixelsOnly;
    pixelsOnly.ActiveWindowMissing = "active";
    pixelsOnly.WindowListMissing = "list";
    // nothing also lacks the active window and the window list, so it tests which reason is
    // reported first.
    TWindowSystemFeatures nothing = pixelsOnly;
    nothing.GrabMissing = "pixels";
    TWindowSystemFeatures ownPick = pixelsOnly;  // KWin: no places, a window pick of its own
    // A desktop that picks windows itself serves the Window command without the window list, but
    // not the Control command.
    ownPick.PicksWindows = true;
    struct TCase {
        TCaptureCommand command;
        const char* onPixelsOnly;
        const char* onOwnPick;
    };
    // Each pair is the reason on pixelsOnly and on ownPick, empty where the command can run.
    // FullScreen, Region and Series need only pixels; ActiveWindow needs the active window;
    // Control needs the window list even where the desktop picks windows.
    const TCase cases[] = {
        {TCaptureCommand::FullScreen, "", ""}, {TCaptureCommand::ActiveWindow, "active", "active"},
        {TCaptureCommand::Window, "list", ""}, {TCaptureCommand::Control, "list", "list"},
        {TCaptureCommand::Region, "", ""},     {TCaptureCommand::Series, "", ""},
    };
    for (const TCase& c : cases) {
        const int index = static_cast<int>(c.command);
        EXPECT_EQ(WhyUnavailable(c.command, {}), "") << index;
        EXPECT_EQ(WhyUnavailable(c.command, pixelsOnly), c.onPixelsOnly) << index;
        EXPECT_EQ(WhyUnavailable(c.command, ownPick), c.onOwnPick) << index;
        // For every command the missing grab is reported ahead of the other missing features.
        EXPECT_EQ(WhyUnavailable(c.command, nothing), "pixels") << index;
    }
}

}  // namespace
}  // namespace glimmo
