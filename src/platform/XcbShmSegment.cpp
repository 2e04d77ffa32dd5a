/*
 * Creates a private System V block, maps it here and has the server attach it with a checked
 * request, so Valid() is settled when the constructor returns; Release and the destructor detach
 * it on both sides.
 */
#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

#include "platform/XcbHandles.h"

namespace glimmo {

TShmSegment::TShmSegment(xcb_connection_t* connection, size_t size)
    : connection_(connection), size_(size) {
    id_ = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id_ < 0) return;
    address_ = shmat(id_, nullptr, 0);
    // shmat reports failure as (void*)-1, not as null.
    if (address_ == reinterpret_cast<void*>(-1)) {
        address_ = nullptr;
        shmctl(id_, IPC_RMID, nullptr);
        return;
    }
    segment_ = xcb_generate_id(connection);
    TXcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_shm_attach_checked(connection, segment_, static_cast<uint32_t>(id_), 0)));
    attached_ = !error;
    // Once the server has attached (or refused), nobody else needs the id.
    shmctl(id_, IPC_RMID, nullptr);
}

uint8_t* TShmSegment::Release() {
    if (attached_) {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        attached_ = false;
    }
    // Nulling the address keeps the destructor from unmapping memory the caller now owns.
    return static_cast<uint8_t*>(std::exchange(address_, nullptr));
}

TShmSegment::~TShmSegment() {
    if (attached_) xcb_shm_detach(connection_, segment_);
    if (address_) shmdt(address_);
    if (attached_) xcb_flush(connection_);
}

}  // namespace glimmo
