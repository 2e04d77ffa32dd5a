// The toolkit's clipboard: data blocks by format number, as the graphic classes read and
// write them. The program's own clipboard commands go through the platform layer; this
// object is what the graphic classes' clipboard assignment works with.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/Graphic.h"

namespace glimmo {

// A data block handed to or taken from the clipboard; null for no data.
using HGLOBAL = std::shared_ptr<const std::vector<uint8_t>>;

inline constexpr unsigned CF_PALETTE = 9;

class TClipboard : public TPersistent {
  public:
    const char* ClassName() const override { return "TClipboard"; }
    // Open and Close nest; the blocks can be read and written in between.
    void Open() { ++openCount_; }
    void Close() {
        if (openCount_ > 0) --openCount_;
    }
    bool IsOpen() const { return openCount_ > 0; }
    HGLOBAL GetAsHandle(unsigned format) const;
    void SetAsHandle(unsigned format, HGLOBAL data);
    bool HasFormat(unsigned format) const { return blocks_.count(format) != 0; }
    void Clear() { blocks_.clear(); }

  private:
    std::map<unsigned, HGLOBAL> blocks_;
    int openCount_ = 0;
};

}  // namespace glimmo
