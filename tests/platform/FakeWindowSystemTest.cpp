/*
 * Tests the scripted fake window system. A text script sets up the screen, filled areas, windows
 * with parents and visibility, the foreground window, the pointer, the cursor image and the
 * controls inside windows. Further tests check that malformed lines raise EConvertError, that Grab
 * refuses areas beyond the screen, and that WindowSystem() loads the script named by
 * GLIMMO_FAKE_WINDOWS.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/FakeWindowSystem.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

TEST(FakeWindowSystem, ScriptDescribesScreenWindowsAndCursor) {
    std::istringstream script(R"(# a dialog with a button
screen 64 48 16
fill 0 0 10 10 ff0000
window 10 0 5 5 40 30 visible "Save file" Dialog
window 11 10 8 20 20 28 visible "" Button   # untitled child
window 12 0 0 0 64 48 hidden,own "Glimmo" Main
foreground 10
pointer 7 9
cursor 2 3 1 1 ff00ff00
control 10 6 6 30 20 "" "panel"
control 10 8 8 20 16 "Open" "push button"
)");
    auto fake = LoadFakeWindowSystem(script);
    EXPECT_EQ(fake->ScreenRect(), (TRect{0, 0, 64, 48}));
    EXPECT_EQ(fake->Screen.PixelFormat(), pf16bit);
    EXPECT_EQ(fake->Screen.Pixel(9, 9), RGBColor(255, 0, 0));
    EXPECT_EQ(fake->Screen.Pixel(10, 10), clBlack);
    // Window 11 has parent 10, so it is not top level; the hidden window 12 is still listed.
    EXPECT_EQ(fake->TopLevelWindows(), (std::vector<TWindowHandle>{10, 12}));
    EXPECT_EQ(fake->ChildWindows(10), (std::vector<TWindowHandle>{11}));
    EXPECT_EQ(fake->WindowInfo(10).Title, "Save file");
    EXPECT_TRUE(fake->WindowInfo(12).Own);
    EXPECT_FALSE(fake->WindowInfo(12).Visible);
    // (7,9) lies in window 10's area from (5,5) to (40,30) and outside child 11's area from (8,20)
    // to (20,28).
    EXPECT_EQ(fake->WindowFromPoint({7, 9}), 10u);
    EXPECT_EQ(fake->ForegroundWindow(), 10u);
    ASSERT_TRUE(fake->CursorImage());
    // The cursor line gives a 2 by 3 image, so 2 × 3 = 6 pixels.
    EXPECT_EQ(fake->CursorImage()->Pixels.size(), 6u);
    const auto finder = fake->ControlFinder();
    // (9,9) lies in both the panel, from (6,6) to (30,20), and the button, from (8,8) to (20,16);
    // the button is the control returned. (25,18) lies only in the unnamed panel, and window 12
    // has no controls.
    const auto button = finder->ControlAt(10, {9, 9});
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Rect, (TRect{8, 8, 20, 16}));
    EXPECT_EQ(button->Role, "push button");
    EXPECT_EQ(finder->ControlAt(10, {25, 18})->Name, "");
    EXPECT_FALSE(finder->ControlAt(12, {9, 9}));
}

TEST(FakeWindowSystem, BadScriptLineIsNamed) {
    // Each script has one bad line: letters as coordinates, 24 as the screen's third number, an
    // unknown keyword, and an unknown visibility word.
    const char* scripts[] = {"screen 10 10\nwindow 1 0 a b c d visible \"x\" C\n",
                             "screen 10 10 24\n", "bogus\n",
                             "screen 10 10\nwindow 1 0 0 0 1 1 shiny \"x\" C\n"};
    for (const char* text : scripts) {
        std::istringstream script(text);
        EXPECT_THROW(LoadFakeWindowSystem(script), EConvertError) << text;
    }
}

TEST(FakeWindowSystem, GrabRefusesAreaOutsideTheScreen) {
    TFakeWindowSystem fake(8, 6);
    EXPECT_THROW(fake.Grab({-1, 0, 4, 4}, false), EInvalidGraphicOperation);
    // The right edge 9 passes the screen width of 8, as the left edge -1 does in the line above.
    EXPECT_THROW(fake.Grab({0, 0, 9, 4}, false), EInvalidGraphicOperation);
    // Width is right minus left: 4 - 1 = 3.
    EXPECT_EQ(fake.Grab({1, 1, 4, 4}, false)->Width(), 3);
}

}  // namespace
}  // namespace glimmo

namespace glimmo {
namespace {

TEST(FakeWindowSystem, EnvironmentSelectsTheScriptedFake) {
    const std::string path = testing::TempDir() + "fake-windows.txt";
    {
        std::ofstream script(path);
        script << "screen 32 16\nwindow 5 0 1 1 9 9 visible \"Note\" Pad\nforeground 5\n";
    }
    setenv("GLIMMO_FAKE_WINDOWS", path.c_str(), 1);
    // Clearing the current window system, and keeping the previous one, makes the next
    // WindowSystem() call build a new one from the environment.
    auto previous = SetWindowSystem(nullptr);
    EXPECT_EQ(WindowSystem().ScreenRect(), (TRect{0, 0, 32, 16}));
    EXPECT_EQ(WindowSystem().ForegroundWindow(), 5u);
    SetWindowSystem(nullptr);
    setenv("GLIMMO_FAKE_WINDOWS", (path + ".missing").c_str(), 1);
    // A path to a file that does not exist ends in EFOpenError rather than a default window
    // system.
    EXPECT_THROW(WindowSystem(), EFOpenError);
    unsetenv("GLIMMO_FAKE_WINDOWS");
    SetWindowSystem(std::move(previous));
}

}  // namespace
}  // namespace glimmo
