// Checking KWin's description of its raw pixels against the bytes that came, then
// converting them through QImage.
#include "platform/RawPixels.h"

#include <QImage>

#include "platform/ImageBitmap.h"
#include "toolkit/CheckedMath.h"
#include "toolkit/Limits.h"

namespace glimmo {
namespace {

[[noreturn]] void refuse(const char* problem) {
    throw EInvalidGraphic(std::string("KWin screenshot: ") + problem);
}

// A missing key or a value that does not convert to a number, such as "abc", refuses the picture
// and names the attribute.
uint64_t unsignedAttribute(const QVariantMap& attributes, const char* name) {
    const QVariant value = attributes.value(QString::fromLatin1(name));
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    if (!value.isValid() || !ok) refuse((std::string("no ") + name + " in the answer").c_str());
    return number;
}

// Formats whose pixels stand alone; palette and one-bit formats would need a colour table
// that the pipe does not carry.
bool directColours(qulonglong format) {
    // Only numbers inside QImage's enum pass, so the cast below never leaves it; Format_Invalid
    // itself is excluded.
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) return false;
    switch (static_cast<QImage::Format>(format)) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            return false;
        default:
            return true;
    }
}

}  // namespace

std::unique_ptr<TBitmap> BitmapFromRawPixels(const QVariantMap& attributes,
                                             const QByteArray& data) {
    const QVariant type = attributes.value(QStringLiteral("type"));
    if (type.isValid() && type.toString() != QLatin1String("raw")) refuse("not raw pixels");
    const uint64_t width = unsignedAttribute(attributes, "width");
    const uint64_t height = unsignedAttribute(attributes, "height");
    const uint64_t stride = unsignedAttribute(attributes, "stride");
    const uint64_t format = unsignedAttribute(attributes, "format");
    if (width == 0 || height == 0) refuse("empty picture");
    uint64_t pixels = 0;
    // Each side is bounded before the product is taken, and the product is checked for overflow
    // before it is compared with the pixel limit.
    if (width > PictureLimits.maxSide || height > PictureLimits.maxSide ||
        !checkedMul(width, height, pixels) || pixels > PictureLimits.maxPixels)
        refuse("picture too large");
    if (!directColours(format)) refuse("unknown pixel format");
    const auto imageFormat = static_cast<QImage::Format>(format);
    const uint64_t bits = QImage::toPixelFormat(imageFormat).bitsPerPixel();
    uint64_t rowBits = 0, bytes = 0;
    // A row is rounded up to whole bytes: 3 pixels at 24 bits make 72 bits, so the stride must be
    // at least 9 bytes.
    if (!checkedMul(width, bits, rowBits) || stride < (rowBits + 7) / 8)
        refuse("stride shorter than a row");
    // The data must be exactly stride times height: stride 7680 and height 1080 need 8294400
    // bytes, no more and no fewer.
    if (!checkedMul(stride, height, bytes) || bytes != uint64_t(data.size()))
        refuse("pixel data of the wrong length");
    // This QImage constructor wraps Data's bytes without copying them, so the image is used only
    // inside this function.
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), int(width), int(height),
                       qsizetype(stride), imageFormat);
    if (image.isNull()) refuse("pixel data Qt cannot read");
    return BitmapFromImage(image);
}

}  // namespace glimmo
