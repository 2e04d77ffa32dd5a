// The drawing canvas writes into the DIB's own rows.
#include <gtest/gtest.h>

#include "DIBFixtures.h"
#include "dib/GmDIBCanvas.h"
#include "dib/GmDIBErrors.h"

namespace glimmo::test {
namespace {

// DefaultUseFMO is switched off only while heap is constructed, so heap lacks the shared memory a
// canvas needs, and it is set back to true at once so later objects get the default; a null DIB is
// refused with the same exception type.
TEST(GmDIBCanvas, RefusesDIBsWithoutSharedMemory) {
    DefaultUseFMO = false;
    TGmDIB heap;
    DefaultUseFMO = true;
    try {
        TGmDIBCanvas canvas(&heap);
        ADD_FAILURE();
    } catch (const EGmDIBCanvasFailed& e) {
        EXPECT_STREQ(e.what(), "TGmDIBCanvas.Create: Cannot Create Canvas");
    }
    EXPECT_THROW(TGmDIBCanvas{nullptr}, EGmDIBCanvasFailed);
}

// Runs once per row order: height 5 stores rows bottom-up and -5 top-down, so the top picture row
// lives at opposite ends of memory.
TEST(GmDIBCanvas, LinesLandInTheDIBAndReportAChange) {
    for (int height : {5, -5}) {
        TGmDIB dib;
        FillTrueColor(dib, 6, height, [](int, int) { return Rgb{0, 0, 0}; });
        TGmDIB other;
        // other starts with the same picture; the check below that Bits() moved shows the rows
        // were made private before drawing, so other keeps its black rows.
        other.Assign(&dib);
        int changes = 0;
        dib.OnChange = [&](TGraphic*) { ++changes; };
        const uint8_t* before = dib.InternalDIB().Record.Memory.Bits();
        {
            TGmDIBCanvas canvas(&dib);
            ASSERT_NE(canvas.Painter(), nullptr);
            // Coordinates name pixel areas: the centre line of the top row.
            canvas.Painter()->setPen(QColor(255, 0, 0));
            canvas.Painter()->drawLine(QPointF(0.5, 0.5), QPointF(5.5, 0.5));
            // This rectangle covers the whole of picture row 4.
            canvas.Painter()->fillRect(QRectF(0, 4, 6, 1), QColor(0, 0, 255));
            // No change is reported while the canvas lives; exactly one is reported once it is
            // destroyed at the end of the block.
            EXPECT_EQ(changes, 0);
            // The canvas image points at the DIB's own row memory rather than a copy.
            EXPECT_EQ(dib.InternalDIB().Record.Memory.Bits(), canvas.Image().constBits());
        }
        EXPECT_NE(dib.InternalDIB().Record.Memory.Bits(), before);  // made private first
        EXPECT_EQ(changes, 1);
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(ColorAt(dib, x, 0), (Rgb{255, 0, 0}));
            EXPECT_EQ(ColorAt(dib, x, 1), (Rgb{0, 0, 0}));
            EXPECT_EQ(ColorAt(dib, x, 4), (Rgb{0, 0, 255}));
            EXPECT_EQ(ColorAt(other, x, 0), (Rgb{0, 0, 0}));
        }
    }
}

// An 8-bit DIB gets no painter but still exposes its stored rows as an image; a 4-bit DIB gets no
// canvas at all.
TEST(GmDIBCanvas, PaletteDIBsExposeTheirRowsInPlace) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    dib.SetPixelFormat(dib8Bit);
    {
        TGmDIBCanvas canvas(&dib);
        EXPECT_EQ(canvas.Painter(), nullptr);
        // Stored rows are bottom-up, so image row 4 is picture row 0, where FPixel(1, 0) is red.
        EXPECT_EQ(canvas.Image().pixelColor(1, 4), QColor(255, 0, 0));  // bottom row first
        // Index 0 is red, the upper entry of the two-colour reduction, so picture pixel (5, 0)
        // turns red.
        canvas.Image().setPixel(5, 4, 0);                               // blue to red
    }
    EXPECT_EQ(ColorAt(dib, 5, 0), (Rgb{255, 0, 0}));
    dib.SetPixelFormat(dib4Bit);
    EXPECT_THROW(TGmDIBCanvas{&dib}, EOutOfResources);
}

}  // namespace
}  // namespace glimmo::test
