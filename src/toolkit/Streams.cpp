/*
 * Byte streams behind one TStream interface, whose Size and checked ReadBuffer/WriteBuffer are
 * built on each subclass's Read, Write and Seek. THandleStream does the transfers on a POSIX
 * descriptor, retrying interrupted calls, and TFileStream opens that descriptor by mode.
 * TMemoryStream keeps its bytes in a vector, with a position that may lie past the end. SaveToFile
 * writes through TSafeFileStream, so the target changes only when Commit runs after every byte is
 * written.
 */
#include "toolkit/Streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "toolkit/Exceptions.h"
#include "toolkit/SafeFileStream.h"

namespace glimmo {

// Remembers the position, seeks to the end to learn the size, then seeks back: a 10-byte stream at
// position 3 returns 10 and stays at 3.
int64_t TStream::Size() {
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

// Streams that cannot resize keep this; THandleStream and TMemoryStream override it.
void TStream::SetSize(int64_t) {
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A zero count succeeds without calling Read and a negative one always fails; a short
    // transfer, such as 4 of 8 bytes, raises EReadError.
    if (count < 0 || (count != 0 && Read(buffer, count) != count))
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count))
        throw EWriteError("Stream write error");
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : THandleStream(fileName) {
    if (mode == fmCreate) {
        // fmCreate truncates an existing file; O_CLOEXEC keeps the descriptor out of child
        // processes.
        fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
        return;
    }
    // Only the low two bits pick the access; fmCreate is handled first because its low bits are
    // zero and would mean read-only.
    const int access = (mode & 3) == fmOpenWrite       ? O_WRONLY
                       : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                       : O_RDONLY;
    fd_ = ::open(fileName.c_str(), access | O_CLOEXEC);
    if (fd_ < 0)
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

// --- THandleStream ---

int64_t THandleStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    // The loop is needed because read may return fewer bytes than asked. End of file or an error
    // stops it and returns the count so far, which ReadBuffer turns into EReadError.
    while (done < count) {
        const ssize_t n =
            ::read(fd_, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, static_cast<const uint8_t*>(buffer) + done,
                                  static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // The system's reason (no room, file too large) is what the user needs to hear.
        if (n < 0) {
            // errno is saved before the message is built, since building it can change errno.
            const int error = errno;
            throw EWriteError("Cannot write file \"" + fileName_ + "\". " + std::strerror(error));
        }
        // A write that moves nothing ends the loop; WriteBuffer then reports the short count.
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t result = ::lseek(fd_, offset, whence);
    if (result < 0) throw EStreamError("Stream seek error: " + fileName_);
    return result;
}

void THandleStream::SetSize(int64_t newSize) {
    if (::ftruncate(fd_, newSize) != 0) throw EStreamError("Stream size error: " + fileName_);
    // A position past the new end is pulled back to it; growing leaves the position alone.
    if (Position() > newSize) SetPosition(newSize);
}

// --- TMemoryStream ---

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // The position can lie past the end after a Seek, so available can be negative and is clamped:
    // size 10, position 12, count 5 gives n = 0.
    const int64_t available = Size() - position_;
    const int64_t n = std::max<int64_t>(0, std::min(count, available));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Writing past the end fills the gap with zeros: size 4, position 6, two bytes give size 8
    // with bytes 4 and 5 zero.
    const int64_t end = position_ + count;
    if (position_ == Size()) {
        // Appending, the common case for encoders: grow geometrically without first
        // zero-filling the bytes that are about to be written.
        data_.insert(data_.end(), bytes, bytes + count);
    } else {
        if (end > Size()) data_.resize(static_cast<size_t>(end));
        std::memcpy(data_.data() + position_, bytes, static_cast<size_t>(count));
    }
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                         : origin == TSeekOrigin::soCurrent ? position_
                                                            : Size();
    // Seeking beyond the end is allowed; only a position before the start raises.
    if (base + offset < 0) throw EStreamError("Stream seek error");
    position_ = base + offset;
    return position_;
}

void TMemoryStream::SetSize(int64_t newSize) {
    // A negative size empties the stream, and the position follows any shrink.
    data_.resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    data_.clear();
    // shrink_to_fit also gives back the memory, which SetSize(0) keeps.
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Reads the whole source from its start; data_ is replaced only after the read succeeds, so a
    // failed read leaves this stream unchanged.
    source.SetPosition(0);
    const int64_t size = source.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    data_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& destination) const {
    destination.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    // If SaveToStream throws, the destructor removes the temporary file and an existing file keeps
    // its bytes; Commit must follow every write.
    TSafeFileStream file(fileName);
    SaveToStream(file);
    file.Commit();
}

}  // namespace glimmo
