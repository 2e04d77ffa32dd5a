// Widening of 16- and 32-bit pixels (masks given or the 5-5-5 and 8-8-8 defaults) to
// 24-bit rows, shared by the file and the clipboard readers.
#pragma once

#include <cstdint>

#include "dib/GmDIBRecord.h"

namespace glimmo {

class TPixelWidener {
  public:
    // Header is the source's (16 or 32 bits); Masks are used when it is compressed.
    // A zero mask raises EGmDIBInvalidDIB with MaskMessage.
    TPixelWidener(const TBitmapInfoHeader& header, const std::array<uint32_t, 3>& masks,
                  const char* maskMessage);
    uint64_t SourceStride() const { return sourceStride_; }
    // A 24-bit record of the source's size, resolution and colour table, rows zeroed.
    TDIBRecord NewRecord(const TDIBRecord& source) const;
    void WidenRow(const uint8_t* source, uint8_t* row) const;

  private:
    struct Channel {
        uint32_t mask;
        int shift;       // right shift when positive, left shift when negative
        uint32_t scale;  // the mask brought into 128..255
    };
    static Channel makeChannel(uint32_t mask);
    static uint8_t value(const Channel& channel, uint32_t pixel);

    int bits_;
    int32_t width_;
    uint64_t sourceStride_;
    Channel red_{}, green_{}, blue_{};
};

}  // namespace glimmo
