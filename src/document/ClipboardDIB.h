// TClipboardDIB: what a clipboard copy offers other programs. It keeps the one converted
// DIB and writes it only when a program asks: as a PNG (asked for first by most programs)
// or as a bitmap file, the packed DIB behind a 14-byte file header.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <memory>

namespace glimmo {

class TGmDIB;

inline constexpr char PngMimeType[] = "image/png";
inline constexpr char BmpMimeType[] = "image/bmp";

// The DIB's clipboard block behind a bitmap file header, in one allocation.
QByteArray ClipboardBitmapFile(const TGmDIB& dib);
// The DIB through the PNG writer: palette PNG up to 8 bits, truecolour above.
QByteArray ClipboardPng(const TGmDIB& dib);

// How many times other programs have asked any TClipboardDIB for its formats or data: the
// clipboard hand-over's sign that the manager is still at work.
unsigned long ClipboardRequestCount();

class TClipboardDIB : public QMimeData {
    Q_OBJECT
  public:
    explicit TClipboardDIB(std::unique_ptr<TGmDIB> dib);
    ~TClipboardDIB() override;

    // Null once released.
    const TGmDIB* DIB() const { return dib_.get(); }
    // Frees the picture: from then on nothing is offered.
    void Release();

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    // Runs inside the window system's event handling, where an exception must not pass:
    // a failed encoding refuses the request and is reported on the error output.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    std::unique_ptr<TGmDIB> dib_;
};

}  // namespace glimmo
