// A compositor or a sway that accepts the connection and then never answers: the probes
// give up after their time limit and report nothing offered, instead of hanging.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/SwayIpc.h"
#include "platform/WaylandSources.h"

namespace glimmo {
namespace {

// A listening socket nobody reads from, in a folder of its own.
class TSilentSocket {
  public:
    TSilentSocket() {
        char folder[] = "/tmp/glimmo-silent.XXXXXX";
        folder_ = ::mkdtemp(folder);
        path_ = folder_ + "/socket";
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 4) != 0)
            ADD_FAILURE() << "cannot listen on " << path_;
    }
    ~TSilentSocket() {
        ::close(fd_);
        std::filesystem::remove_all(folder_);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string folder_, path_;
    int fd_ = -1;
};

TEST(WaylandSilence, CompositorThatNeverAnswers) {
    TSilentSocket compositor;
    ::setenv("WAYLAND_DISPLAY", compositor.Path().c_str(), 1);
    EXPECT_EQ(ProbeWlrScreencopy(), nullptr);
    ::unsetenv("WAYLAND_DISPLAY");
}

TEST(WaylandSilence, SwayThatNeverAnswers) {
    TSilentSocket sway;
    ::setenv("SWAYSOCK", sway.Path().c_str(), 1);
    EXPECT_EQ(SwayRequest(SwayGetTree, std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_EQ(ProbeSwayWindows(), nullptr);
    ::unsetenv("SWAYSOCK");
}

TEST(WaylandSilence, NothingToConnectTo) {
    ::setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-0", 1);
    ::setenv("SWAYSOCK", "/nonexistent/sway.sock", 1);
    EXPECT_EQ(ProbeWlrScreencopy(), nullptr);
    EXPECT_EQ(ProbeSwayWindows(), nullptr);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SWAYSOCK");
}

}  // namespace
}  // namespace glimmo
