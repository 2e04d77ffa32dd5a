/*
 * Wraps a DIB's pixel memory in a QImage so it can be drawn on in place. The constructor makes the
 * storage private and refuses compressed pictures and depths other than 1, 8 and 24 bits. 24-bit
 * pictures get a QPainter, and paletted ones get a colour table. The destructor ends painting and
 * marks the DIB's palette and picture as changed.
 */
#include "dib/GmDIBCanvas.h"

#include "dib/GmDIBErrors.h"

namespace glimmo {
namespace {

QImage::Format imageFormat(const TDIBRecord& record) {
    if (record.Header.biCompression != BI_RGB) return QImage::Format_Invalid;
    switch (record.Header.biBitCount) {
        case 1:
            return QImage::Format_Mono;
        case 8:
            return QImage::Format_Indexed8;
        case 24:
            return QImage::Format_BGR888;
        default:
            return QImage::Format_Invalid;
    }
}

QList<QRgb> colorTable(const TDIBRecord& record) {
    QList<QRgb> table;
    // A mono image takes two entries and Indexed8 takes all 256, whatever biClrUsed holds.
    const uint32_t count = record.Header.biBitCount == 1 ? 2 : 256;
    for (uint32_t i = 0; i < count; ++i) {
        const TRGBQuad& c = record.Colors[i];
        table.push_back(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    return table;
}

}  // namespace

TGmDIBCanvas::TGmDIBCanvas(TGmDIB* dib) : DIB(nullptr) {
    if (dib == nullptr || !dib->UseFMO())
        throw EGmDIBCanvasFailed("TGmDIBCanvas.Create: Cannot Create Canvas");
    // The QImage points into the storage's memory, so that memory must belong to this DIB alone
    // before pixels are written.
    dib->UniqueDIB();
    TDIBRecord& record = dib->InternalDIB().Record;
    const QImage::Format format = imageFormat(record);
    if (format == QImage::Format_Invalid)
        throw EOutOfResources("TGmDIBCanvas.Create: Cannot Create Memory DC");
    Image_ = QImage(record.Memory.Bits(), record.Width(), record.Height(),
                    static_cast<qsizetype>(record.Stride()), format);
    if (format != QImage::Format_BGR888) {
        Image_.setColorTable(colorTable(record));
    } else {
        Painter_ = std::make_unique<QPainter>(&Image_);
        // A positive height means bottom-up rows; flipping the painter lets callers draw with y
        // growing downward.
        if (record.Header.biHeight > 0) {
            Painter_->translate(0, record.Height());
            Painter_->scale(1, -1);
        }
    }
    // DIB stays null until every step has succeeded, and the destructor sends no change notices
    // while it is null.
    DIB = dib;
}

TGmDIBCanvas::~TGmDIBCanvas() {
    // The painter is ended and the image released before the notices, so drawing is complete when
    // change handlers run.
    if (Painter_) Painter_->end();
    Painter_.reset();
    Image_ = QImage();
    if (DIB == nullptr) return;
    // A destructor must not throw: a storage shared meanwhile (against the rules) only
    // raises the graphic's flag, and a failing change handler is not allowed to escape.
    try {
        // While this DIB is still the only owner, the mark goes through the storage, as other
        // palette changes do.
        if (DIB->RefCount() == 1) {
            DIB->InternalDIB().PaletteModified = true;
            DIB->UpdatePaletteModified();
        } else {
            DIB->SetPaletteModified(true);
        }
        DIB->Changed();
    } catch (...) {
    }
}

}  // namespace glimmo
