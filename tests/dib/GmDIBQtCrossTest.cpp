// Cross-check with an independent codec: every bitmap file we write decodes to the same
// pixels in Qt's BMP reader, and the files Qt writes read back in ours.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "DIBFixtures.h"

namespace glimmo::test {
namespace {

// Bands of eight colours in blocks, with the "F" in the corner: compressible by RLE,
// asymmetric, and an odd width for row padding.
Rgb bands(int x, int y) {
    if (x < 6 && y < 5) return FPixel(x, y);
    static const Rgb colors[] = {{255, 255, 255}, {0, 0, 0},     {200, 30, 30}, {30, 200, 30},
                                 {30, 30, 200},   {250, 250, 0}, {0, 128, 128}, {90, 90, 90}};
    return colors[(x / 9 + y / 3) % 8];
}

QImage decodeWithQt(const std::vector<uint8_t>& bytes) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())),
                            "BMP");
}

TEST(GmDIBQtCross, QtDecodesEveryFileWeWrite) {
    for (int format :
         {dib24Bit, dib8Bit, dib8BitRLE, dib4Bit, dib4BitRLE, dibHalfToneBW, dibHalfTone}) {
        TGmDIB dib;
        FillTrueColor(dib, 45, 21, bands);
        dib.SetPixelFormat(format);
        TGmDIB plain;  // our own decoding, to compare with
        plain.Assign(&dib);
        if (plain.PixelFormat() == dib8BitRLE) plain.SetPixelFormat(dib8Bit);
        if (plain.PixelFormat() == dib4BitRLE) plain.SetPixelFormat(dib4Bit);
        const QImage image = decodeWithQt(SaveBytes(dib));
        ASSERT_FALSE(image.isNull()) << format;
        ASSERT_EQ(image.width(), 45);
        ASSERT_EQ(image.height(), 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 45; ++x) {
                const QRgb q = image.pixel(x, y);
                ASSERT_EQ((Rgb{uint8_t(qRed(q)), uint8_t(qGreen(q)), uint8_t(qBlue(q))}),
                          ColorAt(plain, x, y))
                    << format << " at " << x << "," << y;
            }
    }
}

TEST(GmDIBQtCross, WeReadTheFilesQtWrites) {
    QImage source(45, 21, QImage::Format_RGB32);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 45; ++x) {
            const Rgb c = bands(x, y);
            source.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888,
                                  QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QImage image = source.convertToFormat(format, Qt::ThresholdDither);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
        TGmDIB dib;
        LoadBytes(dib, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 45; ++x) {
                const QRgb q = image.pixel(x, y);
                ASSERT_EQ((Rgb{uint8_t(qRed(q)), uint8_t(qGreen(q)), uint8_t(qBlue(q))}),
                          ColorAt(dib, x, y))
                    << format << " at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace glimmo::test
