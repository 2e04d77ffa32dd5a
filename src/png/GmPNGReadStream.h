// TGmPNGReadStream: decodes a PNG datastream into a toolkit bitmap (and an optional 8-bit
// transparency mask), chunk by chunk, with every size checked before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "png/GmPNGTypes.h"
#include "png/GmStream.h"
#include "png/TkZLIB.h"
#include "toolkit/Limits.h"

namespace glimmo {

class TGmPNGReadStream : public TGmCustomGraphicReadStream {
  public:
    // Deflate expands at most about 1032 to 1: image data that would need more than this
    // many times the bytes left in the file cannot be there.
    static constexpr uint64_t MaxInflateRatio = 1032;

    TGmPNGReadStream() = default;

    // Options and hooks, set before ReadGraphic.
    bool CheckSignature = true;
    TBitmap* MaskBitmap = nullptr;
    std::string TransformText;
    TGmKeyRequestEvent OnKeyRequest;
    TGmRowHook RowRestore;
    bool RestoreHighColor = false;
    TGmPNGTime* TimeRecord = nullptr;
    TGmChromaticity* ChromaRecord = nullptr;
    TGmGifControl* GifRecord = nullptr;
    TPictureLimits Limits = PictureLimits;

    // Results.
    int32_t FileBitDepth() const { return fileBitDepth_; }
    bool HasAlpha() const { return hasAlpha_; }
    bool IsGray() const { return colorKind_ == 0; }
    int32_t InterlaceMethod() const { return interlaceMethod_; }
    TColor Background() const { return background_; }
    TColor Transparent() const { return transparent_; }
    double GammaValue() const { return gammaValue_; }
    std::array<uint8_t, 4> SignificantBits() const { return significantBits_; }
    int32_t PhysX() const { return physX_; }
    int32_t PhysY() const { return physY_; }
    uint8_t PhysUnit() const { return physUnit_; }

  protected:
    void Decode() override;
    void PrepareBitmap() override;

  private:
    enum ChunkFlag : uint32_t {
        cfHeader = 1,
        cfImageDone = 2,
        cfEnd = 4,
        cfPalette = 8,
        cfPrivate = 16
    };

    void reset();
    void readChunk();
    // The chunks whose contents the reader uses; every other chunk is skipped unread.
    static bool isReadChunk(const std::string& name);
    // Reads the whole chunk and its CRC into chunkData_. False when the stream ends first or
    // an ancillary chunk's CRC is wrong (the chunk is then ignored); a wrong CRC of a
    // critical chunk raises EGmPNG.
    bool loadChunk(const char* type);
    void dispatchChunk(const std::string& name);
    bool inPlace() const { return (flags_ & cfHeader) && !(flags_ & cfImageDone); }
    bool beforePalette() const { return inPlace() && !(flags_ & cfPalette); }
    // The next bytes of the loaded chunk, up to MaxBytes.
    std::vector<uint8_t> readChunkData(uint32_t maxBytes);
    void readHeader();
    void checkHeaderValues(uint32_t width, uint32_t height, int colorType, int compression,
                           int filter, int interlace) const;
    void readPalette();
    void readTransparency();
    void readBackground();
    TColor readSampleColor(const std::vector<uint8_t>& data) const;
    void readSmallChunk(const std::string& name);
    void readText();
    void readInternationalText();
    void appendComment(const std::string& text);
    void readPrivate();
    void readImageData();
    void setUpFormat();
    void checkImageDataSize() const;
    int32_t nextImageData(uint8_t* data, int32_t capacity);
    void readImageBytes(uint8_t* data, int32_t count);
    void skipImageData();
    void checkImageDataCrc();
    void readPass(const TAdam7Pass& pass, int32_t& rowNumber, const std::string& key);
    void placeRow(const uint8_t* row, const TAdam7Pass& pass, int32_t y);
    void placeIndexRow(const uint8_t* row, const TAdam7Pass& pass, uint8_t* target) const;
    void placeColorRow(const uint8_t* row, const TAdam7Pass& pass, uint8_t* target,
                       uint8_t* mask) const;
    void placeGrayRow(const uint8_t* row, const TAdam7Pass& pass, uint8_t* target,
                      uint8_t* mask) const;
    void fillPaletteMask();
    void finishTransparency();

    uint32_t flags_ = 0;
    uint32_t chunkRemaining_ = 0;
    std::vector<uint8_t> chunkData_;
    unsigned long chunkCrc_ = 0;
    int32_t fileBitDepth_ = 0;
    int32_t colorKind_ = -1;
    bool hasAlpha_ = false;
    int32_t interlaceMethod_ = 0;
    int32_t rowBits_ = 0;
    TColor background_ = -1;
    TColor transparent_ = -1;
    std::array<uint8_t, 256> alphaTable_{};
    bool paletteAlphaMask_ = false;
    double gammaValue_ = 0;
    std::array<uint8_t, 4> significantBits_{};
    int32_t physX_ = 0, physY_ = 0;
    uint8_t physUnit_ = 0;
    bool highColor_ = false;
    TBitmap* maskTarget_ = nullptr;
    std::string keyText_;
    InflateState inflate_;
};

}  // namespace glimmo
