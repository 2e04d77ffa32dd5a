/*
 * Registers the Qt Gui and D-Bus pieces with the window system: a query listing this program's
 * native window ids, a maker of AT-SPI control finders, and two screen probes added in order,
 * KWin's before the portal's.
 */
#include "platform/QtGuiPlatform.h"

#include <QGuiApplication>
#include <QWindow>

#include "platform/AtspiBus.h"
#include "platform/AtspiControlFinder.h"
#include "platform/ToolkitHooks.h"
#include "platform/WaylandSources.h"

namespace glimmo {
namespace {

std::vector<TWindowHandle> QtWindows() {
    std::vector<TWindowHandle> own;
    // Without a QGuiApplication there are no Qt windows to list, so the list stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return own;
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle()) own.push_back(static_cast<TWindowHandle>(window->winId()));
    return own;
}

std::unique_ptr<TControlFinder> AtspiFinder(TAccessibleFactsOf factsOf) {
    auto bus = ConnectAccessibilityBus();
    if (!bus) return nullptr;
    return std::make_unique<TAtspiControlFinder>(*bus, std::move(factsOf));
}

}  // namespace

void UseQtGuiPlatform() {
    SetOwnWindowsQuery(QtWindows);
    SetAccessibleFinderMaker(AtspiFinder);
    AddScreenProbe(ProbeKWinScreenShot);
    AddScreenProbe(ProbePortalScreenshot);
}

}  // namespace glimmo
