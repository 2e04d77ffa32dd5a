/*
 * Collects an encoder's output in a 64 KiB buffer and passes it to the bound stream when the
 * buffer would fill, at FinishWrite, or ahead of a large direct write so that order is kept.
 * TotalWritten counts only what the stream took. WriteGraphic binds the source, stream and
 * progress target, runs Encode and flushes the rest. An empty write, or a DoProgress that returns
 * true, sets Stopped, and later writes are then dropped.
 */
#include <cstring>

#include "png/GmStream.h"

namespace glimmo {

TGmCustomWriteStream::TGmCustomWriteStream() : buffer_(new uint8_t[BufferSize]) {}

void TGmCustomWriteStream::BeginWrite(TStream& stream) {
    stream_ = &stream;
    totalWritten_ = 0;
    pending_ = 0;
}

void TGmCustomWriteStream::WriteBytes(const void* data, int64_t count) {
    if (stopped_) return;
    if (count <= 0) {
        stopped_ = true;
        return;
    }
    if (count < DirectWriteSize) {
        // Example: 60000 pending plus 6000 new reach past 65536, so the pending bytes go out first
        // and the new ones start the buffer.
        if (pending_ + count >= BufferSize) Flush();
        std::memcpy(buffer_.get() + pending_, data, static_cast<size_t>(count));
        pending_ += static_cast<int32_t>(count);
        return;
    }
    // Pending bytes go out first so that the direct write lands after them.
    Flush();
    stream_->WriteBuffer(data, count);
    totalWritten_ += count;
}

void TGmCustomWriteStream::WriteBE32(uint32_t value) {
    if (stopped_) return;
    // Same rule as WriteBytes: the buffer is flushed before it would reach 65536 bytes.
    if (pending_ + 4 >= BufferSize) Flush();
    uint8_t* out = buffer_.get() + pending_;
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
    pending_ += 4;
}

void TGmCustomWriteStream::Flush() {
    if (pending_ == 0) return;
    // Counted as written only once the stream took it, so a failed write is not hidden.
    stream_->WriteBuffer(buffer_.get(), pending_);
    totalWritten_ += pending_;
    pending_ = 0;
}

void TGmCustomWriteStream::FinishWrite() {
    if (pending_ > 0) Flush();
}

void TGmCustomWriteStream::StartProgress() {
    progress_.Start();
    stopped_ = false;
    stopped_ = DoProgress(0);
}

void TGmCustomWriteStream::BeginStage(int32_t total, int32_t percent) {
    progress_.BeginStage(total, percent);
}

void TGmCustomWriteStream::StepProgress(int32_t position) {
    const int32_t percent = progress_.Advance(position);
    if (percent >= 0) stopped_ = DoProgress(percent);
}

void TGmCustomWriteStream::EndProgress() {
    stopped_ = DoProgress(100);
}

void TGmCustomGraphicWriteStream::WriteGraphic(TBitmap& bitmap, TStream& stream) {
    WriteGraphic(bitmap, stream, bitmap);
}

void TGmCustomGraphicWriteStream::WriteGraphic(const TBitmap& bitmap, TStream& stream,
                                               TGraphic& reporter) {
    BeginWrite(stream);
    Source = &bitmap;
    reporter_ = &reporter;
    Encode();
    FinishWrite();
}

bool TGmCustomGraphicWriteStream::DoProgress(int32_t percent) {
    ReportGraphicProgress(reporter_, percent, ProgressMessage);
    return false;
}

}  // namespace glimmo
