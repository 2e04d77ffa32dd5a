// Dialog title bars. For a title without any button Qt writes only the function part of the
// Motif hints, so on X11 the decoration part (border and title, nothing else) is written
// once the native window exists and before it is mapped, when the window manager reads it.
#include "controls/DialogFrame.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace glimmo {
namespace {

constexpr uint32_t HintsFunctions = 1u << 0;
constexpr uint32_t HintsDecorations = 1u << 1;
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t DecorationBorder = 1u << 1;
constexpr uint32_t DecorationTitle = 1u << 3;

void writeTitleOnlyHints(QWidget& dialog) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (atom == nullptr) return;
    const std::array<uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove,
                                        DecorationBorder | DecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(dialog.winId()), atom->atom, atom->atom, 32,
                        hints.size(), hints.data());
    xcb_flush(connection);
    std::free(atom);  // NOLINT(cppcoreguidelines-no-malloc): xcb allocates its replies
}

// Qt writes its own hints whenever the native window is made or its flags change; the
// show event comes after both and before the window is mapped.
class TTitleOnlyHints : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            writeTitleOnlyHints(*static_cast<QWidget*>(watched));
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
