// TSafeFileStream: a file that is written whole or not at all. The bytes go to a new
// temporary file in the target's folder; Commit flushes it to disk and renames it over the
// target. Destroyed without Commit (an error on the way, say), it removes the temporary file
// and leaves an existing file of the target's name exactly as it was.
#pragma once

#include <string>

#include "toolkit/Streams.h"

namespace glimmo {

class TSafeFileStream : public THandleStream {
  public:
    // Raises EFCreateError with the file name and the system's reason when the temporary
    // file cannot be made (no such folder, the target is a folder, no room, ...).
    explicit TSafeFileStream(const std::string& fileName);
    ~TSafeFileStream() override;

    // Flushes the bytes to disk and puts the file in place of the target. Raises
    // EWriteError or EFCreateError with the reason on failure; the target is then untouched
    // and the temporary file gone. Nothing can be written after Commit.
    void Commit();

  private:
    void discard() noexcept;
    // Both remove the temporary file, then raise with the file name and the reason.
    [[noreturn]] void failCreate(int error);
    [[noreturn]] void failWrite(int error);

    bool committed_ = false;
    std::string target_;    // the name replaced at Commit: FileName with symbolic links followed
    std::string tempName_;  // the temporary file's name; empty while it has none (O_TMPFILE)
    unsigned mode_ = 0;     // permission bits the finished file gets
};

// Tests only: makes the stream use a named temporary file even where the system offers
// unnamed ones, so that both ways are exercised.
void SetSafeFileStreamUnnamedTemporaries(bool allowed);

}  // namespace glimmo
