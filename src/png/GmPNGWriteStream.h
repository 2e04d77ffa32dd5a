// TGmPNGWriteStream: encodes one toolkit bitmap as a PNG datastream — colour type and
// depth from the pixel format, the ancillary chunks, packed (optionally Adam7) rows handed
// to the filter and deflate driver.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "png/GmPNGTypes.h"
#include "png/GmStream.h"
#include "png/TkZLIB.h"

namespace glimmo {

class TGmPNGWriteStream : public TGmCustomGraphicWriteStream {
  public:
    static constexpr int32_t MinIDATSize = 256;
    static constexpr int32_t MaxIDATSize = 100000;
    static constexpr const char* SoftwareText = "Glimmo PNG 3.4";

    TGmPNGWriteStream();

    void SetIDATSize(int32_t value);
    int32_t IDATSize() const { return idatSize_; }
    // One chunk: length, type, data, CRC-32 of type and data.
    void WriteChunk(const char* chunkType, const void* data, int64_t length);

    int32_t CompressionLevel = -1;
    // LeastSum, reached only through Smallest, and numbers outside the modes act as None.
    TPngFilterMode FilterMode = TPngFilterMode::None;
    int32_t Interlaced = 0;
    bool GrayScale = false;
    TColor BackgroundColor = -1;
    TColor TransparentColor = -1;
    std::string CommentText;  // UTF-8
    double Gamma = 0;
    int32_t PhysUnit = 0;
    int32_t PhysX = 0, PhysY = 0;
    std::array<uint8_t, 4> SignificantBits{};
    bool WriteSignature = true;
    bool UseCurrentTime = true;
    const TGmPNGTime* ModifiedTime = nullptr;
    const TGmChromaticity* Chromaticity = nullptr;
    const TGmGifControl* GifControl = nullptr;
    TBitmap* MaskBitmap = nullptr;
    TGmRowHook RowTransform;
    std::string TransformText;

  protected:
    void Encode() override;

  private:
    void chooseFormat();
    void writeHeaderChunks();
    void writeTime();
    void writeComment();
    void writePrivateChunks();
    void writeSignificantBits();
    void writePalette();
    void writeColorChunks();
    std::vector<uint8_t> oneBitGraySample(TColor color) const;
    void writePhysicalSize();
    // The chunk bytes of a bKGD or tRNS colour; empty when none can be written.
    std::vector<uint8_t> colorChunkData(TColor color, bool transparency) const;
    void writeImageData();
    void writePass(const TAdam7Pass& pass, int32_t& rowNumber);
    struct TSmallestChoice {
        TPngFilterMode FilterMode;
        TDeflateCoder Coder;
    };
    // The rows' filter mode (None, Adaptive or LeastSum) and the coder, by the compressed
    // size of a sample of rows.
    TSmallestChoice chooseSmallest(int level);
    void buildGrayTable();
    void packRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                 const TAdam7Pass& pass) const;
    void packIndexRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                      const TAdam7Pass& pass) const;
    void packColorRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                      const TAdam7Pass& pass) const;

    int32_t idatSize_ = 32768;
    int32_t sourceBits_ = 0;
    int32_t depthBits_ = 0;
    int32_t bitDepth_ = 0;
    int32_t colorType_ = 0;
    int32_t rowBits_ = 0;
    TBitmap* maskUsed_ = nullptr;
    bool alphaOut_ = false;
    bool grayOut_ = false;
    std::array<uint8_t, 256> grayTable_{};
    DeflateState deflate_;
};

}  // namespace glimmo
