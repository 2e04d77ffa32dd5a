#include "capture/FullScreenWalk.h"

#include <gtest/gtest.h>

#include "support/FakeScreen.h"

namespace glimmo {
namespace {

// A dialog "Save" with a button "OK", an untitled Edit holding an untitled Inner control
// and a hidden panel; our own frame on top; a hidden and an off-screen window; "Back" below.
void Populate(TFakeWindowSystem& fake) {
    fake.AddWindow(30, NoWindow, {0, 0, 64, 48}, "Glimmo", "Main").Own = true;
    fake.AddWindow(31, 30, {0, 0, 10, 10}, "Child of ours");
    fake.AddWindow(20, NoWindow, {10, 10, 50, 40}, "Save", "Dialog");
    fake.AddWindow(21, 20, {15, 30, 25, 38}, "OK", "Button");
    fake.AddWindow(22, 20, {30, 30, 45, 38}, "", "Edit");
    fake.AddWindow(23, 22, {32, 32, 40, 36}, "", "Inner");
    fake.AddWindow(24, 20, {10, 10, 20, 20}, "Panel").Visible = false;
    fake.AddWindow(25, 24, {10, 10, 20, 20}, "Inside the hidden panel");
    fake.AddWindow(40, NoWindow, {0, 0, 64, 48}, "Hidden").Visible = false;
    fake.AddWindow(50, NoWindow, {-100, -100, -99, -99}, "Openbox");
    fake.AddWindow(60, NoWindow, {0, 0, 60, 45}, "Program Manager");
}

TEST(WindowWalk, PreOrderTopmostFirstDesktopLast) {
    TFakeScreen fake(64, 48);
    Populate(*fake);
    const auto list = BuildWindowList(*fake);
    std::vector<TWindowHandle> handles;
    for (const auto& entry : list) handles.push_back(entry.Handle);
    EXPECT_EQ(handles,
              (std::vector<TWindowHandle>{20, 21, 22, 23, 60, TFakeWindowSystem::DesktopHandle}));
    EXPECT_EQ(list[2].Parent, 20u);
    EXPECT_EQ(list[3].Parent, 22u);
    EXPECT_EQ(list[3].ClassText, "{Inner}");
    EXPECT_EQ(list[4].Title, DesktopTitle);
    EXPECT_EQ(list.back().Title, DesktopTitle);
    EXPECT_EQ(list.back().Rect, (TRect{0, 0, 64, 48}));
}

TEST(WindowWalk, HitTestNamesEveryLevel) {
    TFakeScreen fake(64, 48);
    Populate(*fake);
    fake->AddWindow(26, 20, {40, 12, 48, 20}, "", "");  // neither title nor class
    const auto list = BuildWindowList(*fake);
    struct TCase {
        TPoint point;
        bool controlMode;
        std::string hint;
        TRect rect;
    } cases[] = {
        {{20, 34}, false, "Save", {10, 10, 50, 40}},
        {{20, 34}, true, "Save - OK", {15, 30, 25, 38}},
        {{44, 37}, true, "Save - {Edit}", {30, 30, 45, 38}},
        {{35, 33}, true, "Save - {Edit} - {Inner}", {32, 32, 40, 36}},
        {{12, 12}, true, "Save", {10, 10, 50, 40}},  // the hidden panel is not there
        {{44, 15}, true, "Save", {40, 12, 48, 20}},  // no "{}" for a window without a class
        {{55, 20}, true, DesktopTitle, {0, 0, 60, 45}},
        {{62, 46}, false, DesktopTitle, {0, 0, 64, 48}},
    };
    for (const auto& c : cases) {
        TWindowHit hit;
        HitTest(list, -1, c.point, c.controlMode, hit);
        EXPECT_EQ(hit.HintText, c.hint) << c.point.X << "," << c.point.Y;
        EXPECT_EQ(TRect({hit.TopLeft.X, hit.TopLeft.Y, hit.BottomRight.X, hit.BottomRight.Y}),
                  c.rect)
            << c.hint;
    }
}

// Programs that draw their controls themselves are asked only where no child window of
// theirs lies under the pointer; what they answer is clipped to their window, and an
// answer that does not hold the point is no answer.
TEST(WindowWalk, ControlPickGoesOnIntoDrawnControls) {
    TFakeScreen fake(64, 48);
    Populate(*fake);
    fake->Controls = {{20, {{11, 21, 29, 29}, "", "panel"}},
                      {20, {{12, 22, 18, 28}, "Apply", "push button"}},
                      {20, {{26, 12, 60, 20}, "", "text"}},
                      {20, {{20, 11, 24, 14}, "", ""}}};
    const auto list = BuildWindowList(*fake);
    auto finder = fake->ControlFinder();
    const TControlLookup lookup = [&](TWindowHandle window, TPoint point) {
        return finder->ControlAt(window, point);
    };
    struct TCase {
        TPoint point;
        std::string hint;
        TRect rect;
        int queries;
    } cases[] = {
        {{14, 25}, "Save - Apply", {12, 22, 18, 28}, 1},
        {{20, 25}, "Save - {panel}", {11, 21, 29, 29}, 1},
        {{40, 15}, "Save - {text}", {26, 12, 50, 20}, 1},  // clipped to the window
        {{21, 12}, "Save", {20, 11, 24, 14}, 1},           // neither name nor role
        {{20, 34}, "Save - OK", {15, 30, 25, 38}, 0},      // a child window is there
        {{55, 20}, DesktopTitle, {0, 0, 60, 45}, 1},       // a program without controls
        {{62, 46}, DesktopTitle, {0, 0, 64, 48}, 0},       // the bare desktop
    };
    for (const auto& c : cases) {
        fake->ControlQueries = 0;
        TWindowHit hit;
        HitTest(list, -1, c.point, true, hit);
        AddDrawnControl(list, c.point, lookup, hit);
        EXPECT_EQ(hit.HintText, c.hint) << c.point.X << "," << c.point.Y;
        EXPECT_EQ(TRect({hit.TopLeft.X, hit.TopLeft.Y, hit.BottomRight.X, hit.BottomRight.Y}),
                  c.rect)
            << c.hint;
        EXPECT_EQ(fake->ControlQueries, c.queries) << c.hint;
    }
    // A rectangle away from the point is the program's mistake: the window stands.
    const TControlLookup astray = [](TWindowHandle, TPoint) {
        return std::optional<TControlInfo>(TControlInfo{{40, 30, 48, 38}, "Away", "label"});
    };
    TWindowHit hit;
    HitTest(list, -1, {14, 25}, true, hit);
    AddDrawnControl(list, {14, 25}, astray, hit);
    EXPECT_EQ(hit.HintText, "Save");
    EXPECT_EQ(hit.TopLeft, (TPoint{10, 10}));
}

// A full list still ends with the desktop, so that the bare desktop can be picked.
TEST(WindowWalk, FullListKeepsTheDesktop) {
    TFakeScreen fake(64, 48);
    for (TWindowHandle handle = 100; handle < 100 + MaxListedWindows; ++handle)
        fake->AddWindow(handle, NoWindow, {0, 0, 8, 8});
    const auto list = BuildWindowList(*fake);
    ASSERT_EQ(list.size(), size_t{MaxListedWindows});
    EXPECT_EQ(list[list.size() - 2].Handle, TWindowHandle{100 + MaxListedWindows - 2});
    EXPECT_EQ(list.back().Handle, TFakeWindowSystem::DesktopHandle);
}

// Child windows are named only for the pick of controls, the one hint that shows them.
TEST(WindowWalk, ChildrenAreNamedForControlsOnly) {
    TFakeScreen fake(64, 48);
    Populate(*fake);
    for (const bool controls : {false, true}) {
        const auto list = BuildWindowList(*fake, controls);
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[0].Title, "Save");
        EXPECT_EQ(list[1].Title, controls ? "OK" : "") << controls;
    }
}

TEST(WindowWalk, NothingHitLeavesTheHitAlone) {
    std::vector<TWinRect> list{{{0, 0, 5, 5}, 7, NoWindow, "A", "{A}"}};
    TWindowHit hit{{1, 2}, {3, 4}, "before"};
    HitTest(list, -1, {9, 9}, true, hit);
    EXPECT_EQ(hit.HintText, "before");
    EXPECT_EQ(hit.BottomRight, (TPoint{3, 4}));
}

TEST(WindowWalk, NamesAreLimitedToCharactersNotBytes) {
    std::string japanese;
    for (int i = 0; i < 600; ++i) japanese += "無";
    EXPECT_EQ(LimitName(japanese).size(), 511u * 3);
    EXPECT_EQ(LimitName("short"), "short");
}

}  // namespace
}  // namespace glimmo
