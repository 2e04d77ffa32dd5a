/*
 * Reads a bounded window of a stream, from its position at BeginRead up to Size bytes or its end,
 * either in place from a memory stream or through a 64 KiB buffer that Fill refills. Position
 * counts bytes consumed in the window and Available the unread bytes at ReadPos. Every read first
 * passes Admit, which turns an over-long request into AtEnd and an empty one into Stopped; after
 * that, reads return nothing. EndRead leaves the stream at the first byte not consumed.
 */
#include <algorithm>
#include <cstring>

#include "png/GmStream.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

void TGmCustomReadStream::BeginRead(TStream& stream, int64_t size) {
    stream_ = &stream;
    startPos_ = stream.Position();
    // A caller's size beyond the stream's end would let reads run off its memory.
    const int64_t rest = std::max<int64_t>(0, stream.Size() - startPos_);
    limit_ = size > 0 ? std::min(size, rest) : rest;
    position_ = 0;
    stopped_ = false;
    atEnd_ = false;
    hasMacHeader_ = false;
    available_ = 0;
    if (limit_ <= 0) {
        atEnd_ = true;
        return;
    }
    // The whole window counts as available here, so reads never refill, and the stream's own
    // position stays put until EndRead.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        readPos_ = memory->Memory() + startPos_;
        available_ = limit_;
    } else {
        if (!buffer_) buffer_.reset(new uint8_t[BufferSize]);
        Fill(0);
    }
    SkipMacBinary();
}

void TGmCustomReadStream::SkipMacBinary() {
    // The header is checked only when at least 75 bytes are in hand and the window is longer than
    // it, so readPos_[74] is readable.
    if (!SkipMacHeader || limit_ <= MacHeaderSize || available_ <= 74) return;
    if (readPos_[0] != 0 || readPos_[74] != 0) return;
    hasMacHeader_ = true;
    position_ = MacHeaderSize;
    readPos_ += MacHeaderSize;
    available_ -= MacHeaderSize;
}

void TGmCustomReadStream::Fill(int32_t keep) {
    // Bytes already in the buffer count as unread, so they are not asked of the stream again.
    const int64_t wanted = std::min<int64_t>(limit_ - position_ - keep, BufferSize - keep);
    const int64_t got = wanted > 0 ? stream_->Read(buffer_.get() + keep, wanted) : 0;
    available_ = keep + std::max<int64_t>(0, got);
    readPos_ = buffer_.get();
}

bool TGmCustomReadStream::Admit(int64_t count, bool emptyStops) {
    if (stopped_ || atEnd_) return false;
    if (emptyStops && count <= 0) {
        stopped_ = true;
        return false;
    }
    // Example: limit 100 and position 98 let a count of 2 pass; a count of 3 sets AtEnd, and every
    // later read returns nothing.
    if (count > limit_ - position_) {
        atEnd_ = true;
        return false;
    }
    return true;
}

void TGmCustomReadStream::Skip(int64_t count) {
    if (!Admit(count, true)) return;
    position_ += count;
    if (count <= available_) {
        readPos_ += count;
        available_ -= count;
        return;
    }
    // Seeks past the bytes not yet buffered; the buffer is then empty, so the next read refills
    // from the new position.
    stream_->Seek(count - available_, TSeekOrigin::soCurrent);
    available_ = 0;
}

void TGmCustomReadStream::ReadBytes(void* data, int64_t count) {
    if (!Admit(count, true)) return;
    auto* out = static_cast<uint8_t*>(data);
    position_ += count;
    const int64_t first = std::min(count, available_);
    std::memcpy(out, readPos_, static_cast<size_t>(first));
    readPos_ += first;
    available_ -= first;
    out += first;
    count -= first;
    if (count == 0) return;
    // With 64 KiB or more still to read, all but the last BufferSize bytes go straight to the
    // caller, and that last part refills the read-ahead. Example: 70000 bytes give 4464 direct and
    // 65536 through Fill.
    if (count >= BufferSize) {
        const int64_t direct = count - BufferSize;
        stream_->ReadBuffer(out, direct);
        out += direct;
        count -= direct;
    }
    // Position already counts this request, so the refill sees only what lies beyond it.
    position_ -= count;
    Fill(0);
    position_ += count;
    if (available_ < count) throw EReadError("Stream read error");
    std::memcpy(out, readPos_, static_cast<size_t>(count));
    readPos_ += count;
    available_ -= count;
}

uint8_t TGmCustomReadStream::ReadByte() {
    if (!Admit(1, false)) return 0;
    if (available_ == 0) Fill(0);
    if (available_ == 0) throw EReadError("Stream read error");
    ++position_;
    --available_;
    return *readPos_++;
}

uint32_t TGmCustomReadStream::ReadBigEndian(int bytes) {
    if (!Admit(bytes, false)) return 0;
    if (available_ < bytes) {
        // Unread bytes move to the buffer's front and Fill reads behind them, so a value that
        // spans a refill stays contiguous.
        const auto keep = static_cast<int32_t>(available_);
        std::memmove(buffer_.get(), readPos_, static_cast<size_t>(keep));
        Fill(keep);
        if (available_ < bytes) throw EReadError("Stream read error");
    }
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | readPos_[i];
    readPos_ += bytes;
    available_ -= bytes;
    position_ += bytes;
    return value;
}

uint16_t TGmCustomReadStream::ReadBE16() {
    return static_cast<uint16_t>(ReadBigEndian(2));
}

uint32_t TGmCustomReadStream::ReadBE32() {
    return ReadBigEndian(4);
}

void TGmCustomReadStream::EndRead() {
    buffer_.reset();
    // Fill reads ahead, so the stream may stand past the consumed bytes; this puts it back at
    // StartPos plus Position.
    if (stream_ != nullptr) stream_->SetPosition(startPos_ + position_);
}

void TGmCustomReadStream::StartProgress() {
    progress_.Start();
    stopped_ = false;
    stopped_ = DoProgress(0);
}

void TGmCustomReadStream::BeginStage(TGmStageMode mode, int32_t total, int32_t percent) {
    stageMode_ = mode;
    if (mode == smBytes) {
        stageStartPos_ = position_;
        // In bytes mode the total is the whole window clamped to int32, whatever the caller gave,
        // and StepProgress counts bytes from this stage's start.
        total = static_cast<int32_t>(std::min<int64_t>(limit_, INT32_MAX));
    }
    progress_.BeginStage(total, percent);
}

void TGmCustomReadStream::StepProgress(int64_t position) {
    const int64_t units = stageMode_ == smBytes ? position - stageStartPos_ : position;
    const int32_t percent = progress_.Advance(units);
    if (percent >= 0) stopped_ = DoProgress(percent);
}

void TGmCustomReadStream::EndProgress() {
    stopped_ = DoProgress(100);
}

}  // namespace glimmo
