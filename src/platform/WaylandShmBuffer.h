// A Wayland buffer in memory shared with the compositor (memfd + wl_shm), into which the
// compositor copies an output's frame; memory, file and protocol objects owned together.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace glimmo {

struct TShmUnmap {
    size_t Size = 0;
    void operator()(void* address) const;
};
struct TShmFile {
    int Fd = -1;
    TShmFile() = default;
    TShmFile(const TShmFile&) = delete;
    TShmFile& operator=(const TShmFile&) = delete;
    ~TShmFile();
};
// A named deleter: the generated wl_buffer_destroy is local to each file that includes it.
struct TShmBufferDestroy {
    void operator()(wl_buffer* buffer) const;
};

class TShmBuffer {
  public:
    // Raises ECaptureUnavailable when the sizes make no sense or the memory is not there.
    TShmBuffer(wl_shm* shm, int width, int height, int stride, uint32_t format);
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;

    wl_buffer* Buffer() const { return buffer_.get(); }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(mapping_.get()); }
    // The frame's memory, for a picture to keep without a copy: the compositor is done with
    // it, the protocol buffer goes now, the memory when its last owner lets it go.
    std::shared_ptr<uint8_t> TakePixels();

  private:
    TShmFile file_;
    std::unique_ptr<void, TShmUnmap> mapping_;
    std::unique_ptr<wl_buffer, TShmBufferDestroy> buffer_;
};

}  // namespace glimmo
