// The title bar a dialog asks its window manager for: the close button alone, or no button
// at all. Qt's default hints let window managers that read the decoration hints add
// minimise and maximise buttons to dialogs.
#pragma once

class QWidget;

namespace glimmo {

enum class TTitleButtons {
    CloseOnly,  // message boxes, the input box, the file dialog, the About box
    None,       // a dialog without a system menu: its buttons are the only way out
};

// Sets the dialog's window flags; call before the dialog is first shown.
void SetTitleButtons(QWidget& dialog, TTitleButtons buttons);

}  // namespace glimmo
