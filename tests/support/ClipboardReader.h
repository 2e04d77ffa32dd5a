// Reads the X clipboard the way another program does: through xclip, while this process
// keeps serving its own selection, and takes apart the bitmap files that come back.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace glimmo::test {

struct ClipboardRead {
    bool ok = false;  // xclip ended normally with exit code 0
    QByteArray data;
};

// `xclip -selection clipboard -o -t Target`, on Display when one is given.
ClipboardRead ReadClipboard(const QString& target, const QString& display = {});
// The targets offered, in order, or empty when nobody owns the clipboard.
QStringList ClipboardTargets(const QString& display = {});

struct BitmapFileInfo {
    uint32_t fileSize = 0, offBits = 0, headerSize = 0, colorsUsed = 0;
    int32_t width = 0, height = 0;
    uint16_t bitCount = 0;
};
BitmapFileInfo ParseBitmapFile(const QByteArray& file);
// The first Count entries of the colour table as 0xRRGGBB.
std::vector<uint32_t> ColorTable(const QByteArray& file, uint32_t count);

// The picture as 0xFFRRGGBB pixels, row by row, so that pictures from different readers
// compare (a PNG's gamma would make QImage's own comparison fail); empty when unreadable.
struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const DecodedPicture&) const = default;
};
DecodedPicture Decoded(const QByteArray& data, const char* format);

}  // namespace glimmo::test
