// A blocking call on a worker thread while this thread reads the pipe: whichever of
// the callee's reply and its writing comes first, neither waits for the other.
#include "platform/PipedCall.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <future>

#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

class TFd {
  public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Until the call is over, its message holds a copy of the write end: the pipe cannot end
// before the callee has answered or the call has timed out, whichever comes first.
TPipeEnd readToEnd(int fd, QDeadlineTimer deadline, qsizetype maxBytes, QByteArray& data) {
    char chunk[1 << 16];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        const int waited = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (waited < 0 && errno == EINTR) continue;
        if (waited == 0) return TPipeEnd::TimedOut;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) throw EReadError("Screenshot pipe: read error");
        if (got == 0) return TPipeEnd::Complete;
        if (data.size() + got > maxBytes) return TPipeEnd::TooLong;
        data.append(chunk, got);
    }
}

}  // namespace

TPipedReply CallWithPipe(const QDBusConnection& bus, const QDBusMessage& call, int timeoutMs,
                         qsizetype maxBytes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw EOutOfResources("Screenshot pipe: no pipe");
    const TFd readEnd(ends[0]);
    // A message of its own: copies of a QDBusMessage share their arguments, and no copy
    // that outlives the call may hold the write end.
    QDBusMessage withPipe = QDBusMessage::createMethodCall(call.service(), call.path(),
                                                           call.interface(), call.member());
    {
        const TFd writeEnd(ends[1]);
        withPipe.setArguments(call.arguments()
                              << QVariant::fromValue(QDBusUnixFileDescriptor(writeEnd.get())));
    }
    auto answer = std::async(std::launch::async, [bus, withPipe, timeoutMs]() mutable {
        const QDBusMessage reply = bus.call(withPipe, QDBus::Block, timeoutMs);
        withPipe = QDBusMessage();  // lets go of the write end
        return reply;
    });
    withPipe = QDBusMessage();

    TPipedReply result;
    // A little longer than the call may take, so that a timed-out call ends the pipe first.
    result.End = readToEnd(readEnd.get(), QDeadlineTimer(timeoutMs + 500), maxBytes, result.Data);
    result.Reply = answer.get();
    return result;
}

}  // namespace glimmo
