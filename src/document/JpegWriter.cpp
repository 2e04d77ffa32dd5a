#include "document/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <vector>

#include <jpeglib.h>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

constexpr size_t OutputBufferSize = size_t{64} * 1024;
constexpr int RowsPerCall = 16;

// One compression: the library's state and where its errors and output go. libjpeg is C:
// its errors leave through longjmp back into compress(), never as C++ exceptions through
// the library's frames; the C++ exception is raised once control is back in our code.
struct TCompressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    TStream* stream = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(OutputBufferSize);
    std::exception_ptr streamError;

    TCompressor() = default;
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;
    // Safe also when jpeg_create_compress never ran: the library then owns no memory.
    ~TCompressor() { jpeg_destroy_compress(&cinfo); }

    // False, with the stream's error kept, when the stream refuses the bytes.
    bool flush(size_t count) noexcept {
        try {
            stream->WriteBuffer(buffer.data(), static_cast<int64_t>(count));
            return true;
        } catch (...) {
            streamError = std::current_exception();
            return false;
        }
    }
};

TCompressor& owner(j_common_ptr cinfo) {
    return *static_cast<TCompressor*>(cinfo->client_data);
}

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    TCompressor& self = owner(cinfo);
    (*cinfo->err->format_message)(cinfo, self.message);
    std::longjmp(self.jump, 1);
}

// Warnings (corrupt-data notes of a decoder) have no place in a compression report.
void outputMessage(j_common_ptr) {}

void initDestination(j_compress_ptr cinfo) {
    TCompressor& self = owner(reinterpret_cast<j_common_ptr>(cinfo));
    cinfo->dest->next_output_byte = self.buffer.data();
    cinfo->dest->free_in_buffer = self.buffer.size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    TCompressor& self = owner(reinterpret_cast<j_common_ptr>(cinfo));
    if (!self.flush(self.buffer.size())) std::longjmp(self.jump, 1);
    initDestination(cinfo);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    TCompressor& self = owner(reinterpret_cast<j_common_ptr>(cinfo));
    if (!self.flush(self.buffer.size() - cinfo->dest->free_in_buffer)) std::longjmp(self.jump, 1);
}

struct TRowLayout {
    J_COLOR_SPACE space;
    int components;
};

// Every libjpeg call of one compression. Nothing between setjmp and a jump owns a
// resource, so a jump back here skips no destructor. False after a jump.
bool compress(TCompressor& c, const TBitmap& bitmap, TRowLayout layout, const TJpegOptions& options,
              const TJpegProgress& progress) {
    if (setjmp(c.jump)) return false;
    jpeg_create_compress(&c.cinfo);
    c.cinfo.dest = &c.destination;
    c.cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
    c.cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
    c.cinfo.input_components = layout.components;
    c.cinfo.in_color_space = layout.space;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, options.Quality, TRUE);
    if (options.Progressive) jpeg_simple_progression(&c.cinfo);
    c.cinfo.density_unit = 1;  // dots per inch
    c.cinfo.X_density = static_cast<UINT16>(options.Dpi & 0xFFFF);
    c.cinfo.Y_density = static_cast<UINT16>(options.Dpi & 0xFFFF);
    jpeg_start_compress(&c.cinfo, TRUE);
    JSAMPROW rows[RowsPerCall];
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        const int first = static_cast<int>(c.cinfo.next_scanline);
        const int count = std::min(RowsPerCall, bitmap.Height() - first);
        // The library reads the rows and never writes them.
        for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(bitmap.ScanLine(first + i));
        jpeg_write_scanlines(&c.cinfo, rows, static_cast<JDIMENSION>(count));
        if (progress)
            progress(static_cast<int>(int64_t{c.cinfo.next_scanline} * 100 / bitmap.Height()));
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

void writeRows(const TBitmap& bitmap, TRowLayout layout, TStream& stream,
               const TJpegOptions& options, const TJpegProgress& progress) {
    TCompressor c;
    c.stream = &stream;
    c.cinfo.err = jpeg_std_error(&c.errors);
    c.errors.error_exit = errorExit;
    c.errors.output_message = outputMessage;
    c.cinfo.client_data = &c;
    c.destination.init_destination = initDestination;
    c.destination.empty_output_buffer = emptyOutputBuffer;
    c.destination.term_destination = termDestination;
    if (compress(c, bitmap, layout, options, progress)) return;
    if (c.streamError) std::rethrow_exception(c.streamError);
    throw EInvalidGraphic(std::string("Write Image (JPEG): ") + c.message);
}

}  // namespace

void WriteJpeg(const TBitmap& bitmap, TStream& stream, const TJpegOptions& options,
               const TJpegProgress& progress) {
    switch (bitmap.PixelFormat()) {
        case pf32bit:
            writeRows(bitmap, {JCS_EXT_BGRX, 4}, stream, options, progress);
            return;
        case pf24bit:
        case pfDevice:  // stored as 24-bit rows
            writeRows(bitmap, {JCS_EXT_BGR, 3}, stream, options, progress);
            return;
        default: {
            TBitmap wide(bitmap);
            wide.SetPixelFormat(pf32bit);
            writeRows(wide, {JCS_EXT_BGRX, 4}, stream, options, progress);
        }
    }
}

}  // namespace glimmo
