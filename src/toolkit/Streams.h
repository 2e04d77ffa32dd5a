// Byte streams: the abstract TStream with its checked ReadBuffer/WriteBuffer, a stream
// over a POSIX file and a growable stream in memory that exposes its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glimmo {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
  public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Read and Write move at most Count bytes and return how many moved.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position. Seeking before the start raises EStreamError.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

    // Exactly Count bytes, or the stream's own error, or EReadError "Stream read error" /
    // EWriteError "Stream write error" when fewer moved.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
};

// File open modes.
inline constexpr uint16_t fmCreate = 0xFF00;  // create or truncate, read and write
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;

// A stream over an open POSIX file; FileName names it in error messages. Write raises
// EWriteError "Cannot write file "<name>". <reason>" when the system refuses the bytes.
class THandleStream : public TStream {
  public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;
    const std::string& FileName() const { return fileName_; }

  protected:
    explicit THandleStream(const std::string& fileName) : fileName_(fileName) {}

    std::string fileName_;
    int fd_ = -1;
};

class TFileStream : public THandleStream {
  public:
    // Raises EFCreateError or EFOpenError with the file name and the system's reason.
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
};

class TMemoryStream : public TStream {
  public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t newSize) override;

    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    void Clear();
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& destination) const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

  private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

}  // namespace glimmo
