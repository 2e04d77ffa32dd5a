// Registration of TGmDIB with the toolkit's picture formats.
#include "dib/GmDIB.h"
#include "toolkit/PictureRegistry.h"

namespace glimmo {

void RegisterGmDIB() {
    auto create = [] { return std::unique_ptr<TGraphic>(new TGmDIB); };
    TPicture::RegisterClipboardFormat(CF_DIB, "TGmDIB", create);
    TPicture::RegisterFileFormat("dib", "Device Independent Bitmap", "TGmDIB", create);
}

void UnregisterGmDIB() {
    TPicture::UnregisterGraphicClass("TGmDIB");
}

}  // namespace glimmo
