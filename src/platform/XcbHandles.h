// Owners for the C handles of xcb: replies, the connection and MIT-SHM segments, so that
// every path (errors included) frees what it got; and the lookups every connection needs.
#pragma once

#include <sys/types.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace glimmo {

struct TFreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// An xcb reply or error, which xcb allocates with malloc.
template <typename T>
using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

struct TXcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using TXcbConnection = std::unique_ptr<xcb_connection_t, TXcbDisconnect>;

// The atom of Name, interned if new; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

// Screen Number of the connection (as xcb_connect reports it); null past the last screen.
xcb_screen_t* ScreenOf(xcb_connection_t* connection, int number);

// A System V shared-memory block attached both here and in the X server. It is marked for
// removal as soon as the server holds it, so it cannot outlive the process.
class TShmSegment {
  public:
    // Throws nothing: Valid() tells whether the server accepted the segment.
    TShmSegment(xcb_connection_t* connection, size_t size);
    ~TShmSegment();
    TShmSegment(const TShmSegment&) = delete;
    TShmSegment& operator=(const TShmSegment&) = delete;

    bool Valid() const { return attached_; }
    // Hands the memory over: the server lets the segment go, and the caller, who now owns
    // the mapping, unmaps it with shmdt. The segment is empty afterwards.
    uint8_t* Release();
    size_t Size() const { return size_; }
    xcb_shm_seg_t Segment() const { return segment_; }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(address_); }
    uint8_t* Data() { return static_cast<uint8_t*>(address_); }

  private:
    xcb_connection_t* connection_;
    size_t size_;
    int id_ = -1;
    void* address_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
    bool attached_ = false;
};

}  // namespace glimmo
