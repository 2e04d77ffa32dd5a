// Turning an output's copied frame into desktop pixels: the compositor's pixel formats
// into this program's 32-bit BGRX, bottom-up frames turned over, and outputs of a lower
// scale than the desktop's enlarged to it.
#pragma once

#include <cstdint>

#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Graphic.h"

namespace glimmo {

// How a shared-memory frame's bytes lie: Bgrx as pf32bit already is, Rgbx with red and
// blue swapped, Unsupported for every other format.
enum class TFrameLayout { Bgrx, Rgbx, Unsupported };

// The layout of a wl_shm format code.
TFrameLayout FrameLayoutOf(uint32_t shmFormat);

// An output's frame as the compositor copied it.
struct TFrame {
    const uint8_t* Data = nullptr;
    int Width = 0, Height = 0, Stride = 0;
    TFrameLayout Layout = TFrameLayout::Bgrx;
    bool YInvert = false;  // the first row in memory is the bottom one
    // How the output shows its frame (wl_output's transform, 0 to 7): turned by a multiple
    // of 90 degrees, and mirrored from 4 on.
    int Transform = 0;
};

// The frame pixel shown at (U, V) of an output that shows Width x Height pixels.
TPoint FramePixelShownAt(int transform, int u, int v, int width, int height);

// Draws Frame, stretched nearest-neighbour over OutputRect (desktop pixels), into Target,
// whose top-left pixel is Area's. Only the part in both rectangles is written.
void ComposeFrame(const TFrame& frame, const TRect& outputRect, const TRect& area, TBitmap& target);

}  // namespace glimmo
