/*
 * Builds result records: a copy of header, masks and colour table without pixels, a zero-filled
 * result of a new bit count, and the black and white table.
 */
#include "dib/GmDIBRecord.h"

namespace glimmo {

TDIBRecord TDIBRecord::CloneHeader() const {
    TDIBRecord copy;
    copy.Header = Header;
    copy.Masks = Masks;
    copy.Colors = Colors;
    return copy;
}

TDIBRecord NewResultRecord(const TDIBRecord& source, int bitCount) {
    TDIBRecord result = source.CloneHeader();
    result.Header.biBitCount = static_cast<uint16_t>(bitCount);
    result.Header.biCompression = BI_RGB;
    result.Header.biSizeImage = 0;
    // The size is the stride times the absolute height, computed in 64 bits before any memory is
    // taken.
    result.Memory = TDIBMemory::Get(result.Stride() * static_cast<uint64_t>(result.Height()));
    return result;
}

void SetBlackWhiteColors(TDIBRecord& record) {
    record.Header.biClrUsed = 2;
    record.Colors[0] = {0, 0, 0, 0};
    record.Colors[1] = {255, 255, 255, 0};
}

}  // namespace glimmo
