// TGmGraphic: the abstract graphic class of the imaging libraries. It adds the clipboard
// format a class reads and the clipboard block operations, and takes a picture from the
// toolkit's clipboard when it is assigned one.
#pragma once

#include "toolkit/Clipboard.h"
#include "toolkit/Graphic.h"

namespace glimmo {

class TGmGraphic : public TGraphic {
  public:
    // From a TClipboard: the block of ClipboardFormat() goes to LoadFromClipboardFormat,
    // with the clipboard open meanwhile; anything else as the toolkit does.
    void Assign(const TPersistent* source) override;

    virtual unsigned ClipboardFormat() const = 0;
    virtual void LoadFromClipboardFormat(unsigned format, const HGLOBAL& data,
                                         const HPALETTE& palette) = 0;
    // Format, a new block the caller owns, and the palette to go with it (null for none).
    virtual void SaveToClipboardFormat(unsigned& format, HGLOBAL& data, HPALETTE& palette) = 0;
};

}  // namespace glimmo
