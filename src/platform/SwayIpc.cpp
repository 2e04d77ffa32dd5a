/*
 * Sends one header-only i3-framed message over the socket named by SWAYSOCK and reads one reply,
 * all within a single deadline set after connecting. The socket is non-blocking: SendAll and
 * ReceiveAll poll before each transfer, so every wait uses only the time left, and TSocket closes
 * the descriptor on every return. Any failure, such as no socket, a short transfer, wrong magic,
 * another message type or an oversized length, yields nothing rather than an exception.
 */
#include "platform/SwayIpc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace glimmo {
namespace {

constexpr char Magic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The header is the magic followed by two 32-bit fields, the payload's length and then the message
// type, in the machine's own byte order.
constexpr size_t HeaderSize = sizeof(Magic) + 8;
// get_tree of a busy desktop is some hundred kilobytes; more is not sway talking.
constexpr uint32_t LargestReply = 64u << 20;

using TDeadline = std::chrono::steady_clock::time_point;

class TSocket {
  public:
    explicit TSocket(int fd) : fd_(fd) {}
    ~TSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

bool WaitFor(int fd, short events, TDeadline deadline) {
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed no poll is made; a poll timeout or an error other than
        // EINTR also ends the wait with false.
        if (left.count() <= 0) return false;
        pollfd socket{fd, events, 0};
        const int ready = ::poll(&socket, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool SendAll(int fd, const char* data, size_t size, TDeadline deadline) {
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, deadline)) return false;
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; EINTR and EAGAIN go back
        // to polling.
        if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool ReceiveAll(int fd, char* data, size_t size, TDeadline deadline) {
    while (size > 0) {
        if (!WaitFor(fd, POLLIN, deadline)) return false;
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A zero from recv means the peer closed before all the bytes asked for arrived.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::unique_ptr<TSocket> Connect(const char* path) {
    sockaddr_un address{};
    if (std::strlen(path) >= sizeof(address.sun_path)) return nullptr;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    auto socket =
        std::make_unique<TSocket>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // A failed socket() still builds a TSocket holding -1, which its destructor does not close.
    if (socket->Fd() < 0) return nullptr;
    // A local socket connects at once or not at all.
    if (::connect(socket->Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return nullptr;
    return socket;
}

}  // namespace

std::optional<std::string> SwayRequest(uint32_t type, std::chrono::milliseconds limit) {
    const char* path = std::getenv("SWAYSOCK");
    if (path == nullptr || *path == '\0') return std::nullopt;
    const auto socket = Connect(path);
    if (!socket) return std::nullopt;
    const TDeadline deadline = std::chrono::steady_clock::now() + limit;

    char header[HeaderSize];
    // The request carries no payload, so its length field is zero.
    const uint32_t length = 0;
    std::memcpy(header, Magic, sizeof(Magic));
    std::memcpy(header + sizeof(Magic), &length, 4);
    std::memcpy(header + sizeof(Magic) + 4, &type, 4);
    if (!SendAll(socket->Fd(), header, HeaderSize, deadline)) return std::nullopt;

    if (!ReceiveAll(socket->Fd(), header, HeaderSize, deadline)) return std::nullopt;
    uint32_t replyLength = 0, replyType = 0;
    std::memcpy(&replyLength, header + sizeof(Magic), 4);
    std::memcpy(&replyType, header + sizeof(Magic) + 4, 4);
    // A reply is refused when its magic differs, its type differs from the request's, or its
    // length is over LargestReply, so at most 64 MiB is ever allocated for the payload.
    if (std::memcmp(header, Magic, sizeof(Magic)) != 0 || replyType != type ||
        replyLength > LargestReply)
        return std::nullopt;
    std::string payload(replyLength, '\0');
    if (!ReceiveAll(socket->Fd(), payload.data(), payload.size(), deadline)) return std::nullopt;
    return payload;
}

}  // namespace glimmo
