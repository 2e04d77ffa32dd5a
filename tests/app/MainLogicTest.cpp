/*
 * Tests the window-free rules behind the frame. These cover turning stored placement into bounds
 * and a window state fitted to a work area, a scoped token that lets one capture run at a time,
 * the choice of which empty window to reuse, the numbering of Window menu captions, and the
 * rectangles for tiling and cascading. Each function is called directly with plain values, so the
 * expected numbers can be traced by hand.
 */
#include "app/MainLogic.h"

#include <gtest/gtest.h>

namespace glimmo {
namespace {

// Starts from the defaults so only the five placement fields differ between cases.
TSettings placed(int left, int top, int width, int height, TWindowState state) {
    TSettings settings = DefaultSettings();
    settings.Left = left;
    settings.Top = top;
    settings.Width = width;
    settings.Height = height;
    settings.WindowState = state;
    return settings;
}

// A -1 Top or Height drops the bounds and the stored state alike. Oversized values are fitted into
// the 1024x768 area: a huge size becomes 0,0,1024,768; left far negative becomes 0 and top 5000
// becomes 768-200=568; left 900 with width 300 becomes 1024-300=724, and height 0 becomes 1.
TEST(Placement, FollowsTheStoredValues) {
    const struct {
        TSettings settings;
        std::optional<QRect> bounds;
        Qt::WindowState state;
    } cases[] = {
        {DefaultSettings(), std::nullopt, Qt::WindowNoState},
        {placed(10, 20, 300, 200, wsNormal), QRect(10, 20, 300, 200), Qt::WindowNoState},
        {placed(10, 20, 300, 200, wsMaximized), QRect(10, 20, 300, 200), Qt::WindowMaximized},
        {placed(10, 20, 300, 200, wsMinimized), QRect(10, 20, 300, 200), Qt::WindowMinimized},
        {placed(10, -1, 300, 200, wsMaximized), std::nullopt, Qt::WindowNoState},
        {placed(10, 20, 300, -1, wsMinimized), std::nullopt, Qt::WindowNoState},
        // Larger than the work area, or far outside it: fitted into it.
        {placed(10, 20, 2147483647, 2147483647, wsNormal), QRect(0, 0, 1024, 768),
         Qt::WindowNoState},
        {placed(-2147483647, 5000, 300, 200, wsNormal), QRect(0, 568, 300, 200), Qt::WindowNoState},
        {placed(900, 20, 300, 0, wsNormal), QRect(724, 20, 300, 1), Qt::WindowNoState},
    };
    for (const auto& c : cases) {
        const TPlacement placement = PlacementFromSettings(c.settings, QRect(0, 0, 1024, 768));
        EXPECT_EQ(placement.bounds, c.bounds);
        EXPECT_EQ(placement.state, c.state);
    }
}

// The turn is freed when its holder is destroyed: the second token, made while the first lives,
// gets none, and one made after the block gets it again.
TEST(CaptureTurn, OneCaptureAtATime) {
    {
        const TCaptureTurn first;
        EXPECT_TRUE(first);
        const TCaptureTurn second;  // a command arriving meanwhile
        EXPECT_FALSE(second);
    }
    const TCaptureTurn later;
    EXPECT_TRUE(later);
}

// One flag per window in child order, 0 meaning empty. The last 0 wins: {0,1,0,1} gives 2 and
// {0,1,1} gives 0. An empty list or one without a 0 gives -1.
TEST(NewWindowRule, ReusesTheLastEmptyWindowInChildOrder) {
    EXPECT_EQ(FindReusableWindow({}), -1);
    EXPECT_EQ(FindReusableWindow({1, 1, 1}), -1);
    EXPECT_EQ(FindReusableWindow({0, 1, 0, 1}), 2);
    EXPECT_EQ(FindReusableWindow({0, 1, 1}), 0);
}

// Numbers start at 1 as "N:", and '&' is doubled so the menu shows it instead of making a
// mnemonic.
TEST(WindowMenu, NumbersTheCaptionsWithoutAddingAccelerators) {
    EXPECT_EQ(WindowMenuCaptions({"無題3", "無題2", "a&b"}),
              QStringList({"1:無題3", "2:無題2", "3:a&&b"}));
    EXPECT_TRUE(WindowMenuCaptions({}).isEmpty());
}

// 61/3 gives 20-pixel rows, and the last row stretches to 21 to reach the bottom edge 60. Two
// columns of 100 are 50 wide, the second starting at x 50.
TEST(Tiling, CoversTheAreaWithoutGaps) {
    const QRect area(0, 0, 100, 61);
    const QList<QRect> rows = TileRects(area, 3, Qt::Vertical);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QRect(0, 0, 100, 20));
    EXPECT_EQ(rows[2].bottom(), area.bottom());
    const QList<QRect> columns = TileRects(area, 2, Qt::Horizontal);
    EXPECT_EQ(columns[1], QRect(50, 0, 50, 61));
}

// Each window is the area less (count-1) steps: 400-40=360 by 300-40=260, the third at 40,40. With
// 30 windows every rect must still fit inside the area.
TEST(Cascading, StepsDownAndRightAndStaysInsideTheArea) {
    const QRect area(0, 0, 400, 300);
    const QList<QRect> rects = CascadeRects(area, 3, 20);
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0], QRect(0, 0, 360, 260));
    EXPECT_EQ(rects[2], QRect(40, 40, 360, 260));
    for (const QRect& rect : CascadeRects(area, 30, 20)) EXPECT_TRUE(area.contains(rect));
}

}  // namespace
}  // namespace glimmo
