// A D-Bus method call that hands the callee the write end of a pipe (KWin's screenshots):
// the answer comes back as the reply, the payload through the pipe. The pipe is read to
// its end while the call is under way, since the callee may write before or after it
// answers, and the whole exchange has one time limit.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>

namespace glimmo {

enum class TPipeEnd { Complete, TimedOut, TooLong };

struct TPipedReply {
    QDBusMessage Reply;  // an error message when the call failed or timed out
    QByteArray Data;
    TPipeEnd End = TPipeEnd::Complete;
};

// Call gets the pipe as its last argument. More than MaxBytes ends the read (TooLong).
TPipedReply CallWithPipe(const QDBusConnection& bus, const QDBusMessage& call, int timeoutMs,
                         qsizetype maxBytes);

}  // namespace glimmo
