// Reading root pixels. MIT-SHM hands them over in the connection's one shared segment, out
// of which they are copied once into the bitmap's own memory, or which a one-shot program's
// bitmap keeps as its pixels; a server that cannot share memory (a remote one) sends them
// in the reply.
#include <sys/mman.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/XcbWindowSystem.h"
#include "toolkit/CheckedMath.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// Rows of the server's image and of the bitmap can differ only in their padding, which
// stays zero in the bitmap.
void CopyRows(const uint8_t* source, uint64_t sourceStride, TBitmap& bitmap, int bytesPerPixel) {
    const size_t stride = static_cast<size_t>(bitmap.BytesPerLine());
    if (sourceStride == stride) {
        std::memcpy(bitmap.Bits(), source, stride * bitmap.Height());
        return;
    }
    const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * bytesPerPixel;
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(bitmap.ScanLine(y), source + sourceStride * y, rowBytes);
}

uint64_t ImageBytes(const TRect& area, int bitsPerPixel, int pad, uint64_t& stride) {
    uint64_t bits = 0, bytes = 0;
    if (!checkedMul(static_cast<uint64_t>(area.Width()), bitsPerPixel, bits) ||
        !checkedAdd(bits, pad - 1, bits))
        throw EOutOfResources("Grab: image too large");
    stride = bits / pad * pad / 8;
    if (!checkedMul(stride, static_cast<uint64_t>(area.Height()), bytes))
        throw EOutOfResources("Grab: image too large");
    return bytes;
}

TXcbReply<xcb_shm_get_image_reply_t> ShmRequest(xcb_connection_t* c, xcb_window_t root,
                                                const TRect& area, xcb_shm_seg_t segment) {
    return TXcbReply<xcb_shm_get_image_reply_t>(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, root, static_cast<int16_t>(area.Left), static_cast<int16_t>(area.Top),
                          static_cast<uint16_t>(area.Width()), static_cast<uint16_t>(area.Height()),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        nullptr));
}

TXcbReply<xcb_get_image_reply_t> GetImageRequest(xcb_connection_t* c, xcb_window_t root,
                                                 const TRect& area) {
    return TXcbReply<xcb_get_image_reply_t>(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(area.Left),
                      static_cast<int16_t>(area.Top), static_cast<uint16_t>(area.Width()),
                      static_cast<uint16_t>(area.Height()), ~0u),
        nullptr));
}

}  // namespace

void TXcbWindowSystem::GrabGetImage(const TRect& area, TBitmap& bitmap) {
    uint64_t stride = 0;
    const uint64_t bytes = ImageBytes(area, bitsPerPixel_, scanlinePad_, stride);
    auto reply = GetImageRequest(connection_.get(), root_, area);
    if (!reply || static_cast<uint64_t>(xcb_get_image_data_length(reply.get())) < bytes)
        throw EOutOfResources("Grab: the X server did not send the screen pixels");
    CopyRows(xcb_get_image_data(reply.get()), stride, bitmap, bitsPerPixel_ / 8);
}

TShmSegment* TXcbWindowSystem::SegmentFor(uint64_t bytes) {
    if (!shmAvailable_) return nullptr;
    if (segment_ && segment_->Size() >= bytes) return segment_.get();
    segment_.reset();
    // A screen's worth, so that every later grab of this screen fits.
    uint64_t stride = 0;
    const uint64_t size =
        std::max(bytes, ImageBytes(ScreenRect(), bitsPerPixel_, scanlinePad_, stride));
    auto segment = std::make_unique<TShmSegment>(connection_.get(), static_cast<size_t>(size));
    if (!segment->Valid()) return nullptr;  // tried again at the next grab
    segment_ = std::move(segment);
    return segment_.get();
}

std::unique_ptr<TBitmap> TXcbWindowSystem::GrabShm(const TRect& area, uint64_t bytes,
                                                   uint64_t stride) {
    TShmSegment* segment = SegmentFor(bytes);
    if (!segment || !ShmRequest(connection_.get(), root_, area, segment->Segment())) return nullptr;
    int bitmapStride = 0;
    TBitmap::ByteSize(area.Width(), area.Height(), format_, &bitmapStride);
    if (oneShot_ && stride == static_cast<uint64_t>(bitmapStride)) {
        // The encoder reads every page: mapping them in one call costs far less than a
        // fault per page. Kernels before 5.14 refuse, and the pages come by faults.
        madvise(segment->Data(), bytes, MADV_POPULATE_READ);
        // The server is done with the segment: it leaves the connection now, and its
        // memory goes when the bitmap does, without ever being copied.
        std::shared_ptr<uint8_t> pixels(segment->Release(), [](uint8_t* data) { shmdt(data); });
        segment_.reset();
        return std::make_unique<TBitmap>(area.Width(), area.Height(), format_,
                                         TPixelBuffer(std::move(pixels), bytes));
    }
    auto bitmap = std::make_unique<TBitmap>(area.Width(), area.Height(), format_);
    CopyRows(segment->Data(), stride, *bitmap, bitsPerPixel_ / 8);
    return bitmap;
}

std::unique_ptr<TBitmap> TXcbWindowSystem::Grab(const TRect& area, bool) {
    // Any part of the root window, whichever monitor it shows on.
    const TRect desktop = DesktopRect();
    if (area.Left < desktop.Left || area.Top < desktop.Top || area.Right > desktop.Right ||
        area.Bottom > desktop.Bottom || area.Width() <= 0 || area.Height() <= 0)
        throw EInvalidGraphicOperation("Grab: area outside the screen");
    uint64_t stride = 0;
    const uint64_t bytes = ImageBytes(area, bitsPerPixel_, scanlinePad_, stride);
    if (auto bitmap = GrabShm(area, bytes, stride)) return bitmap;
    auto bitmap = std::make_unique<TBitmap>(area.Width(), area.Height(), format_);
    GrabGetImage(area, *bitmap);
    return bitmap;
}

}  // namespace glimmo
