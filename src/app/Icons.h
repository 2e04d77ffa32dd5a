// The pictures of the program: the 18 images of imlMenu (16 x 16, index 0 to 17) and the
// frame's icon, drawn as SVG files bundled into the program.
#pragma once

#include <QIcon>

namespace glimmo {

inline constexpr int MenuImageCount = 18;

// An empty icon for an index outside 0..17.
QIcon MenuImage(int index);
QIcon FrameIcon();

}  // namespace glimmo
