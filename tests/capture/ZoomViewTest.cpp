/*
 * Checks the zoom view's arithmetic without a window. TZoomGeometry::ForView turns a view size
 * into a work bitmap size and a cell count. ComposeZoom draws the screen around a centre point as
 * enlarged cells into that bitmap, and the panel texts and placement are plain functions of their
 * inputs.
 */
#include "capture/ZoomView.h"

#include <gtest/gtest.h>

#include "capture/Zoom.h"
#include "support/FakeScreen.h"

namespace glimmo {
namespace {

TEST(ZoomView, DesignedGeometry) {
    const auto g = TZoomGeometry::ForView(198, 183);
    // The numbers match 8-pixel cells: 25 columns make 200 and 23 rows make 184. The halves are
    // the whole cells on each side of the centre one.
    EXPECT_EQ(g.WorkWidth, 200);
    EXPECT_EQ(g.WorkHeight, 184);
    EXPECT_EQ(g.Cols, 25);
    EXPECT_EQ(g.Rows, 23);
    EXPECT_EQ(g.HalfCols, 12);
    EXPECT_EQ(g.HalfRows, 11);
}

TBitmap Screen() {
    TBitmap screen(200, 100, pf32bit);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) screen.SetPixel(x, y, PatternAt(x, y));
    return screen;
}

TEST(ZoomView, CellsGridAndCentreFrame) {
    const TBitmap screen = Screen();
    const auto g = TZoomGeometry::ForView(198, 183);
    TBitmap work;
    // With centre (100, 50), 12 cells to the left and 11 above put screen (88, 39) in the first
    // cell and (112, 61) in the last.
    ComposeZoom(screen, {100, 50}, g, true, work);
    ASSERT_EQ(work.Width(), 200);
    EXPECT_EQ(work.Pixel(0, 0), PatternAt(88, 39));       // upper-left cell
    EXPECT_EQ(work.Pixel(192, 176), PatternAt(112, 61));  // lower-right cell
    // The centre cell is column 12, row 11, starting at (96, 88).
    EXPECT_EQ(work.Pixel(96, 88), PatternAt(100, 50));    // the centre cell ...
    EXPECT_EQ(work.Pixel(102, 94), PatternAt(100, 50));
    // The frame lies on x 95 and 103 and on y 87 and 95. That is outside the cell on the left and
    // top, and on its last column and row on the right and bottom.
    EXPECT_EQ(work.Pixel(103, 90), clRed);  // ... framed in red
    EXPECT_EQ(work.Pixel(95, 90), clRed);
    EXPECT_EQ(work.Pixel(99, 87), clRed);
    EXPECT_EQ(work.Pixel(99, 95), clRed);
    // With the grid on, each cell shows its colour in a 7 by 7 block, with silver on its eighth
    // column and row.
    EXPECT_EQ(work.Pixel(7, 3), clSilver);   // grid on each cell's last column
    EXPECT_EQ(work.Pixel(3, 15), clSilver);  // and last row
    EXPECT_EQ(work.Pixel(6, 6), PatternAt(88, 39));
}

TEST(ZoomView, OutsideTheScreenIsBlack) {
    const TBitmap screen = Screen();
    const auto g = TZoomGeometry::ForView(198, 183);
    TBitmap work;
    ComposeZoom(screen, {0, 0}, g, false, work);
    EXPECT_EQ(work.Pixel(0, 0), clBlack);
    // Cell (11, 10) shows screen (-1, -1), which lies off the screen.
    EXPECT_EQ(work.Pixel(95, 87), clBlack);
    EXPECT_EQ(work.Pixel(96, 88), PatternAt(0, 0));
    EXPECT_EQ(work.Pixel(103, 95), PatternAt(0, 0));  // no grid when it is off
}

TEST(ZoomView, PanelTexts) {
    TBitmap screen(4, 1, pf32bit);
    screen.SetPixel(0, 0, clWhite);
    screen.SetPixel(1, 0, clRed);
    screen.SetPixel(2, 0, clBlue);
    EXPECT_EQ(ZoomPositionText({100, 50}), "X:100 Y:50");
    // Colours are written as six upper-case hex digits, in red, green, blue order.
    EXPECT_EQ(ZoomColorText(screen, {0, 0}), "RGB : FFFFFF");
    EXPECT_EQ(ZoomColorText(screen, {1, 0}), "RGB : FF0000");
    EXPECT_EQ(ZoomColorText(screen, {2, 0}), "RGB : 0000FF");
}

TEST(ZoomPlace, StepsToTheOtherSideWhenThePointerComesNear) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect right(624 + 1000, 153, 200, 221), left(16, 153, 200, 221);
    const struct {
        QRect current;
        QPoint pointer;
        QRect expected;
    } cases[] = {
        {right, {100, 100}, right},                                   // far away: stays
        {right, {right.left() - 30, 200}, right},                     // just outside the margin
        {right, {right.left() - 10, 200}, QRect(16, 153, 200, 221)},  // near: to the left
        {right, {right.center()}, QRect(16, 153, 200, 221)},
        {left, {left.right() + 5, 160}, QRect(1920 - 16 - 200, 153, 200, 221)},  // to the right
    };
    // A pointer within 24 pixels of the current place moves it to the other side, keeping y and
    // size. The left spot is x 16 and the right spot is 1920 - 16 - 200 = 1704, so 10 pixels left
    // of right moves it to x 16.
    for (const auto& c : cases)
        EXPECT_EQ(ZoomPlaceAvoiding(c.current, c.pointer, screen, 24), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
}

}  // namespace
}  // namespace glimmo
