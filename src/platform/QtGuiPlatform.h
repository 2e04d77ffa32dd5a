// The window system's parts that need Qt Gui or D-Bus: this program's own windows, the
// control finder on the accessibility bus, and the screen sources that hand their pictures
// over as Qt images (KWin, the desktop portal). The command line's quick path starts
// without Qt Gui and D-Bus and does without them.
#pragma once

namespace glimmo {

// Tells the window system about them. A program with a QGuiApplication calls it once,
// before its first WindowSystem(); calling it again changes nothing.
void UseQtGuiPlatform();

}  // namespace glimmo
