/*
 * Keeps one shared data block per format number; storing a null block removes that format's entry
 * instead.
 */
#include "toolkit/Clipboard.h"

namespace glimmo {

HGLOBAL TClipboard::GetAsHandle(unsigned format) const {
    const auto it = blocks_.find(format);
    return it == blocks_.end() ? nullptr : it->second;
}

void TClipboard::SetAsHandle(unsigned format, HGLOBAL data) {
    if (data)
        blocks_[format] = std::move(data);
    else
        blocks_.erase(format);
}

}  // namespace glimmo
