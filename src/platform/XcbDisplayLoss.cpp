// Qt reports a broken X connection through its warning channel just before it exits (from
// its event processing and from Xlib's fatal-error handler alike); the report is where the
// program still has the word.
#include "platform/XcbDisplayLoss.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glimmo {
namespace {

std::atomic<int> LostStatus{0};
QtMessageHandler Previous = nullptr;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fputs("glimmo: the connection to the X display was lost\n", stderr);
        // Nothing more can reach the display, and the usual exit would only add Xlib's
        // and Qt's own lines.
        std::_Exit(LostStatus.load());
    }
    // Qt's X11 plugin reports the failures that precede a broken connection (a shared
    // memory segment the dying server refuses) in its own category; they would stand
    // before the one line above, and no user can act on them.
    if (context.category != nullptr && std::strcmp(context.category, "qt.qpa.xcb") == 0 &&
        type == QtWarningMsg)
        return;
    if (Previous) Previous(type, context, message);
}

}  // namespace

void EndOnLostDisplay(int status) {
    LostStatus = status;
    const QtMessageHandler before = qInstallMessageHandler(Handler);
    if (before != Handler) Previous = before;
}

}  // namespace glimmo
