// The Motif window-manager hints, written on Qt's own X connection so they are in place
// before the window is mapped, when the window manager reads them.
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdint>

#include "platform/DecorationHints.h"
#include "platform/XcbHandles.h"

namespace glimmo {
namespace {

constexpr uint32_t HintsFunctions = 1u << 0;
constexpr uint32_t HintsDecorations = 1u << 1;
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t DecorationBorder = 1u << 1;
constexpr uint32_t DecorationTitle = 1u << 3;

}  // namespace

void AskTitleOnlyDecorations(TWindowHandle window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t atom = InternAtom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) return;
    const std::array<uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove,
                                        DecorationBorder | DecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, hints.size(),
                        hints.data());
    xcb_flush(connection);
}

}  // namespace glimmo
