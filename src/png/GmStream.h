// Buffered byte streams under the PNG codec: a 64 KiB output buffer with big-endian
// writers, an input buffer (or in-place access to a memory stream) with a read limit and
// MacBinary skip, and the staged percent accounting both sides report progress with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo {

int PixelFormatToBits(TPixelFormat format);
TPixelFormat BitsToPixelFormat(int bits);

// Percent accounting split into stages; 99 percent are handed out to stages and the last
// one is reported by the end event. Values only ever rise.
class TGmProgressCounter {
  public:
    void Start();
    // A Percent of 0 or 100 and more hands the stage everything not yet given out.
    void BeginStage(int32_t total, int32_t percent);
    // The percent for Units done in the current stage, or -1 when nothing new is to report.
    int32_t Advance(int64_t units);

    int32_t ProgressBase = 0;
    int32_t ProgressLast = 0;
    int32_t StageShare = 0;
    int32_t ProgressRemaining = 99;
    int32_t StageTotal = 1;
};

// Calls Graphic's OnProgress for Percent the way the codecs report it.
void ReportGraphicProgress(TGraphic* graphic, int32_t percent, const std::string& message);

class TGmCustomWriteStream {
  public:
    static constexpr int32_t BufferSize = 65536;
    static constexpr int32_t DirectWriteSize = 65520;

    TGmCustomWriteStream();
    virtual ~TGmCustomWriteStream() = default;
    TGmCustomWriteStream(const TGmCustomWriteStream&) = delete;
    TGmCustomWriteStream& operator=(const TGmCustomWriteStream&) = delete;

    void BeginWrite(TStream& stream);
    void WriteBytes(const void* data, int64_t count);
    void WriteBE32(uint32_t value);
    void Flush();
    void FinishWrite();

    void StartProgress();
    void BeginStage(int32_t total, int32_t percent);
    void StepProgress(int32_t position);
    void EndProgress();

    bool Stopped() const { return stopped_; }
    int32_t Pending() const { return pending_; }
    int64_t TotalWritten() const { return totalWritten_; }
    const TGmProgressCounter& Progress() const { return progress_; }

    std::string ProgressMessage;

  protected:
    // True asks the encoder to stop.
    virtual bool DoProgress(int32_t /*percent*/) { return false; }

  private:
    TGmProgressCounter progress_;
    int32_t pending_ = 0;
    int64_t totalWritten_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    TStream* stream_ = nullptr;
    bool stopped_ = false;
};

class TGmCustomGraphicWriteStream : public TGmCustomWriteStream {
  public:
    // The one entry of an encoder: bind, encode, flush. Progress goes to Bitmap's handler.
    void WriteGraphic(TBitmap& bitmap, TStream& stream);
    // The same for a picture that the caller keeps untouched; progress goes to Reporter's
    // handler.
    void WriteGraphic(const TBitmap& bitmap, TStream& stream, TGraphic& reporter);

  protected:
    bool DoProgress(int32_t percent) override;
    virtual void Encode() = 0;

    const TBitmap* Source = nullptr;

  private:
    TGraphic* reporter_ = nullptr;
};

enum TGmStageMode : int32_t { smBytes = 0, smUnits = 1 };

class TGmCustomReadStream {
  public:
    static constexpr int32_t BufferSize = 65536;
    static constexpr int32_t MacHeaderSize = 128;

    TGmCustomReadStream() = default;
    virtual ~TGmCustomReadStream() = default;
    TGmCustomReadStream(const TGmCustomReadStream&) = delete;
    TGmCustomReadStream& operator=(const TGmCustomReadStream&) = delete;

    // Size 0 or less: to the end of the stream.
    void BeginRead(TStream& stream, int64_t size);
    void EndRead();
    void Skip(int64_t count);
    void ReadBytes(void* data, int64_t count);
    uint8_t ReadByte();
    uint16_t ReadBE16();
    uint32_t ReadBE32();

    void StartProgress();
    void BeginStage(TGmStageMode mode, int32_t total, int32_t percent);
    void StepProgress(int64_t position);
    void EndProgress();

    bool Stopped() const { return stopped_; }
    bool AtEnd() const { return atEnd_; }
    int64_t Limit() const { return limit_; }
    int64_t Position() const { return position_; }
    int64_t Remaining() const { return limit_ - position_; }
    bool HasMacHeader() const { return hasMacHeader_; }

    bool SkipMacHeader = false;

  protected:
    virtual bool DoProgress(int32_t /*percent*/) { return false; }

  private:
    void Fill(int32_t keep);
    void SkipMacBinary();
    // False (and AtEnd set, or Stopped for an empty request) when Count may not be read.
    bool Admit(int64_t count, bool emptyStops);
    uint32_t ReadBigEndian(int bytes);

    TGmProgressCounter progress_;
    TGmStageMode stageMode_ = smUnits;
    int64_t stageStartPos_ = 0;
    int64_t limit_ = 0;
    int64_t position_ = 0;
    const uint8_t* readPos_ = nullptr;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t available_ = 0;
    int64_t startPos_ = 0;
    bool stopped_ = false;
    bool atEnd_ = false;
    bool hasMacHeader_ = false;
    TStream* stream_ = nullptr;
};

class TGmCustomGraphicReadStream : public TGmCustomReadStream {
  public:
    TGmCustomGraphicReadStream() { SkipMacHeader = true; }

    // The one entry of a decoder. The bitmap's OnChange stays quiet meanwhile.
    void ReadGraphic(TBitmap& bitmap, TStream& stream, int64_t size);

    std::string CommentText;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t ImageBits = 0;
    int32_t PaletteCount = 0;
    std::string ProgressMessage;

  protected:
    bool DoProgress(int32_t percent) override;
    virtual void Decode() = 0;
    virtual void PrepareBitmap();
    // 256 quads blue, green, red, 0; allocated on first request.
    uint8_t* PaletteBuffer();

    TBitmap* Target = nullptr;

  private:
    std::unique_ptr<uint8_t[]> paletteQuads_;
};

}  // namespace glimmo
