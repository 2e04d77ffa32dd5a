/*
 * Makes the bytes offered on the clipboard: a PNG through the PNG writer, or a bitmap file built
 * straight from the DIB's rows. TClipboardDIB holds the one DIB, and each formats or retrieveData
 * call from another program raises a counter that the hand-over reads. Once Release drops the DIB,
 * no formats are offered and no data is returned.
 */
#include "document/ClipboardDIB.h"

#include <QtDebug>
#include <cstring>
#include <exception>
#include <vector>

#include "dib/GmDIB.h"
#include "dib/GmDIBBytes.h"
#include "png/GmPNG.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Streams.h"

namespace glimmo {
namespace {

// Raised by formats() and retrieveData(), but not by hasFormat(). It is shared by every
// TClipboardDIB.
unsigned long requestCount = 0;

}  // namespace

QByteArray ClipboardBitmapFile(const TGmDIB& dib) {
    // Written straight from the DIB's rows: a detour through the clipboard block would
    // copy every pixel twice.
    const TGmInternalDIB& storage = dib.InternalDIB();
    const std::vector<uint8_t> info = storage.InfoBytes();
    const auto pixels = static_cast<uint64_t>(storage.Record.ImageSize());
    // The pixels start after the file header and the info bytes. For example, a 40-byte header
    // with no colour table gives 14 + 40 = 54.
    const uint64_t offBits = FileHeaderSize + info.size();
    const uint64_t fileSize = offBits + pixels;
    // The bitmap file header stores the file size in 32 bits, so a larger picture cannot be
    // written.
    if (fileSize > UINT32_MAX)
        throw EOutOfResources("Clipboard (BMP): Picture is too large for a bitmap file");
    QByteArray file(static_cast<qsizetype>(fileSize), Qt::Uninitialized);
    char* out = file.data();
    std::vector<uint8_t> header;
    AppendFileHeader(header, static_cast<uint32_t>(info.size()), static_cast<uint32_t>(pixels));
    std::memcpy(out, header.data(), header.size());
    std::memcpy(out + FileHeaderSize, info.data(), info.size());
    // An empty image copies nothing, so Bits() is read only when there is something to copy.
    if (pixels) std::memcpy(out + offBits, storage.Record.Memory.Bits(), pixels);
    return file;
}

QByteArray ClipboardPng(const TGmDIB& dib) {
    TGmPNG png;
    png.Assign(&dib);
    TMemoryStream stream;
    png.SaveToStream(stream);
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()),
                      static_cast<qsizetype>(stream.Size()));
}

TClipboardDIB::TClipboardDIB(std::unique_ptr<TGmDIB> dib) : dib_(std::move(dib)) {}

TClipboardDIB::~TClipboardDIB() = default;

void TClipboardDIB::Release() {
    dib_.reset();
}

unsigned long ClipboardRequestCount() {
    return requestCount;
}

QStringList TClipboardDIB::formats() const {
    // The request is counted even after Release, because it still shows that the manager is at
    // work.
    ++requestCount;
    if (!dib_) return {};
    return {QString::fromLatin1(PngMimeType), QString::fromLatin1(BmpMimeType)};
}

bool TClipboardDIB::hasFormat(const QString& mimeType) const {
    return dib_ &&
           (mimeType == QLatin1String(PngMimeType) || mimeType == QLatin1String(BmpMimeType));
}

QVariant TClipboardDIB::retrieveData(const QString& mimeType, QMetaType) const {
    ++requestCount;
    if (!dib_) return {};
    try {
        if (mimeType == QLatin1String(PngMimeType)) return ClipboardPng(*dib_);
        if (mimeType == QLatin1String(BmpMimeType)) return ClipboardBitmapFile(*dib_);
    } catch (const std::exception& error) {
        qWarning("Glimmo: the clipboard picture could not be written as %s: %s",
                 qPrintable(mimeType), error.what());
    } catch (...) {
        qWarning("Glimmo: the clipboard picture could not be written as %s", qPrintable(mimeType));
    }
    // An unknown MIME type or a failed encoding both end here with an empty QVariant.
    return {};
}

}  // namespace glimmo
