#include "platform/WaylandShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/WaylandConnection.h"
#include "platform/WindowSystem.h"
#include "toolkit/CheckedMath.h"

namespace glimmo {
namespace {

// A frame larger than 16384 x 16384 at 4 bytes is no monitor of today.
constexpr uint64_t LargestFrame = uint64_t{1} << 30;

const char* const NoMemoryReason = "画面を受け取るメモリを確保できませんでした。";

}  // namespace

void TShmUnmap::operator()(void* address) const {
    ::munmap(address, Size);
}

TShmFile::~TShmFile() {
    if (Fd >= 0) ::close(Fd);
}

void TShmBufferDestroy::operator()(wl_buffer* buffer) const {
    wl_buffer_destroy(buffer);
}

std::shared_ptr<uint8_t> TShmBuffer::TakePixels() {
    buffer_.reset();
    const TShmUnmap unmap = mapping_.get_deleter();
    return {static_cast<uint8_t*>(mapping_.release()), [unmap](uint8_t* data) { unmap(data); }};
}

TShmBuffer::TShmBuffer(wl_shm* shm, int width, int height, int stride, uint32_t format) {
    uint64_t size = 0;
    if (width <= 0 || height <= 0 || stride < width * int64_t{4} ||
        !checkedMul(uint64_t(stride), uint64_t(height), size) || size > LargestFrame)
        throw ECaptureUnavailable("コンポジターが示した画面の大きさ (" + std::to_string(width) +
                                  "x" + std::to_string(height) + ") が正しくありません。");
    file_.Fd = ::memfd_create("glimmo-screencopy", MFD_CLOEXEC);
    if (file_.Fd < 0 || ::ftruncate(file_.Fd, off_t(size)) != 0)
        throw ECaptureUnavailable(NoMemoryReason);
    // Mapped in whole now, while the compositor is still drawing the frame: read page by
    // page afterwards, each first touch was a fault, 18 ms at 1280x720 on a virtual machine.
    void* address =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file_.Fd, 0);
    if (address == MAP_FAILED) throw ECaptureUnavailable(NoMemoryReason);
    mapping_ = std::unique_ptr<void, TShmUnmap>(address, TShmUnmap{size});
    TWaylandProxy<wl_shm_pool, wl_shm_pool_destroy> pool(
        wl_shm_create_pool(shm, file_.Fd, int32_t(size)));
    buffer_.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, format));
    if (!buffer_) throw ECaptureUnavailable(NoMemoryReason);
}

}  // namespace glimmo
