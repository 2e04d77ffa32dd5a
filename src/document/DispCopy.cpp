// The clipboard copy of the image window.
#include "document/DispCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <optional>

#include "dib/GmDIB.h"
#include "document/ClipboardDIB.h"
#include "document/ClipboardHandOver.h"
#include "document/Disp.h"

namespace glimmo {
namespace {

TClipboardConversion& conversionInUse() {
    static TClipboardConversion conversion;
    return conversion;
}

// The same formats as the bitmap files of those depths.
std::optional<TGmDIBPixelFormat> pixelFormatFor(int depth) {
    switch (depth) {
        case 1:
            return dibHalfToneBW;
        case 4:
            return dib4Bit;
        case 8:
            return dib8Bit;
        case 24:
            return dib24Bit;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<TGmDIB> ConvertForClipboard(const TBitmap& capture, int depth) {
    auto dib = std::make_unique<TGmDIB>();
    dib->Assign(&capture);
    if (const auto format = pixelFormatFor(depth)) dib->SetPixelFormat(*format);
    return dib;
}

void SetClipboardConversion(TClipboardConversion conversion) {
    conversionInUse() = std::move(conversion);
}

// The clipboard is emptied before the conversion, so a failure leaves it empty rather
// than holding an older picture; it also frees the previous copy's DIB before the new one
// needs memory. Encoding waits until a program asks for the data.
void TfrmDisp::CopyToClipboard(int depth) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    const TClipboardConversion& conversion = conversionInUse();
    std::unique_ptr<TGmDIB> dib = conversion ? conversion(imgDisp->Picture(), depth)
                                             : ConvertForClipboard(imgDisp->Picture(), depth);
    clipboard->setMimeData(new TClipboardDIB(std::move(dib)), QClipboard::Clipboard);
    WatchClipboardHandOver();
}

}  // namespace glimmo
