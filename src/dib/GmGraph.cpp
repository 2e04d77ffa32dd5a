#include "dib/GmGraph.h"

namespace glimmo {

void TGmGraphic::Assign(const TPersistent* source) {
    const auto* clipboard = dynamic_cast<const TClipboard*>(source);
    if (clipboard == nullptr) {
        TGraphic::Assign(source);
        return;
    }
    auto& open = const_cast<TClipboard&>(*clipboard);
    open.Open();
    try {
        // A palette block would be ignored by every reader, so none is fetched.
        LoadFromClipboardFormat(ClipboardFormat(), open.GetAsHandle(ClipboardFormat()), nullptr);
    } catch (...) {
        open.Close();
        throw;
    }
    open.Close();
}

}  // namespace glimmo
