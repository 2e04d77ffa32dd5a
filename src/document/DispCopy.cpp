// The clipboard copy of the image window.
#include "document/DispCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "dib/GmDIB.h"
#include "document/ClipboardDIB.h"
#include "document/ClipboardHandOver.h"
#include "document/Disp.h"
#include "document/SaveFormats.h"

namespace glimmo {
namespace {

TClipboardConversion& conversionInUse() {
    static TClipboardConversion conversion;
    return conversion;
}

// What this program's last copy placed, while the clipboard still holds it.
QPointer<TClipboardDIB>& lastCopy() {
    static QPointer<TClipboardDIB> copy;
    return copy;
}

// Our own copy is emptied in place: while the conversion runs nobody can read the
// clipboard, and the new copy takes the selection anyway, so the X server need not hear
// of the empty state (each ownership change is a round trip to it). A failed conversion
// empties it there too.
void emptyClipboard(QClipboard& clipboard) {
    if (clipboard.ownsClipboard() && lastCopy())
        lastCopy()->Release();
    else
        clipboard.clear(QClipboard::Clipboard);
}

}  // namespace

std::unique_ptr<TGmDIB> ConvertForClipboard(const TBitmap& capture, int depth) {
    auto dib = std::make_unique<TGmDIB>();
    dib->ReductionMode = ReductionModeFor(Settings);
    // Like a save: the fewer-colour copies reduce a 32-bit capture from its own rows.
    if (const auto format = BitmapFormatForDepth(depth))
        dib->AssignConverted(capture, *format);
    else
        dib->Assign(&capture);
    return dib;
}

void SetClipboardConversion(TClipboardConversion conversion) {
    conversionInUse() = std::move(conversion);
}

// The clipboard is emptied before the conversion, so a failure leaves it empty rather
// than holding an older picture; that also frees the previous copy's DIB before the new
// one needs memory. Encoding waits until a program asks for the data.
void TfrmDisp::CopyToClipboard(int depth) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    emptyClipboard(*clipboard);
    std::unique_ptr<TGmDIB> dib;
    try {
        const TClipboardConversion& conversion = conversionInUse();
        dib = conversion ? conversion(imgDisp->Picture(), depth)
                         : ConvertForClipboard(imgDisp->Picture(), depth);
    } catch (...) {
        clipboard->clear(QClipboard::Clipboard);
        throw;
    }
    auto* data = new TClipboardDIB(std::move(dib));
    clipboard->setMimeData(data, QClipboard::Clipboard);
    lastCopy() = data;
    WatchClipboardHandOver();
}

}  // namespace glimmo
