// Qt reports a broken X connection through its warning channel just before it exits (from
// its event processing and from Xlib's fatal-error handler alike); the report is where the
// program still has the word.
#include "platform/XcbDisplayLoss.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>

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
    if (Previous) Previous(type, context, message);
}

}  // namespace

void EndOnLostDisplay(int status) {
    LostStatus = status;
    const QtMessageHandler before = qInstallMessageHandler(Handler);
    if (before != Handler) Previous = before;
}

}  // namespace glimmo
