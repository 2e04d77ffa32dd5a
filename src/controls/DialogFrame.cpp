// Dialog title bars. For a title without any button Qt writes only the function part of the
// Motif hints, so the window system adds the decoration part (border and title, nothing
// else) once the native window exists and before it is mapped.
#include "controls/DialogFrame.h"

#include <QEvent>
#include <QWidget>

#include "platform/DecorationHints.h"

namespace glimmo {
namespace {

// Qt writes its own hints whenever the native window is made or its flags change; the
// show event comes after both and before the window is mapped.
class TTitleOnlyHints : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            AskTitleOnlyDecorations(
                static_cast<TWindowHandle>(static_cast<QWidget*>(watched)->winId()));
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void SetTitleButtons(QWidget& dialog, TTitleButtons buttons) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons == TTitleButtons::CloseOnly) flags |= Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
    if (buttons == TTitleButtons::None) dialog.installEventFilter(new TTitleOnlyHints(&dialog));
}

}  // namespace glimmo
