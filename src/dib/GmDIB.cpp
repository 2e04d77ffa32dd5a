/*
 * Readers reach the shared TGmInternalDIB through storage(), which throws an assertion error when
 * no storage is attached. Each writer either calls UniqueDIB to clone shared storage before
 * changing it, or builds a fresh storage and swaps it in through attach. Both paths end in
 * UpdatePaletteModified, which moves the storage's palette-changed mark onto the graphic and
 * requires this object to be the storage's only owner. HalfToneMode decides whether Palette comes
 * from the shared halftone palettes or from the storage.
 */
#include "dib/GmDIB.h"

#include "dib/GmDIBBitmap.h"
#include "dib/GmDIBBytes.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBHalftonePalette.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

bool DefaultUseFMO = true;

// The new storage has one owner, so the single-owner assertion in UpdatePaletteModified holds.
TGmDIB::TGmDIB() : internal_(std::make_shared<TGmInternalDIB>(DefaultUseFMO)) {
    UpdatePaletteModified();
}

TGmInternalDIB& TGmDIB::storage(const char* operation) const {
    if (!internal_)
        throw EAssertionFailed(std::string("TGmDIB.") + operation +
                               ": InternalDIB Should not be Nil");
    return *internal_;
}

// A new storage takes the current storage's UseFMO, not DefaultUseFMO, and reports a missing
// storage under the name UniqueDIB.
std::shared_ptr<TGmInternalDIB> TGmDIB::newStorage() const {
    return std::make_shared<TGmInternalDIB>(storage("UniqueDIB").UseFMO);
}

// This object's share of the old storage is dropped. The new storage must not be shared yet,
// because UpdatePaletteModified asserts a single owner.
void TGmDIB::attach(std::shared_ptr<TGmInternalDIB> storage) {
    internal_ = std::move(storage);
    UpdatePaletteModified();
    Changed();
}

void TGmDIB::UniqueDIB() {
    const TGmInternalDIB& current = storage("UniqueDIB");
    if (internal_.use_count() == 1) return;
    auto copy = newStorage();
    // The header comes as CloneHeader gives it, with a new pixel block of the same byte size
    // filled byte for byte. The old storage stays with its other owners.
    TDIBRecord record = current.Record.CloneHeader();
    record.Memory = TDIBMemory::Get(current.Record.Memory.Size());
    std::copy_n(current.Record.Memory.Bits(), current.Record.Memory.Size(), record.Memory.Bits());
    copy->Record = std::move(record);
    copy->Width = current.Width;
    copy->Height = current.Height;
    internal_ = std::move(copy);
    UpdatePaletteModified();
}

void TGmDIB::UpdatePaletteModified() {
    // The mark is cleared on the storage, so a later call does not raise PaletteModified again for
    // the same change.
    Assert(internal_.use_count() == 1, "TGmDIB.UpdatePaletteModified RefCount Must be 1");
    if (!internal_->PaletteModified) return;
    internal_->PaletteModified = false;
    SetPaletteModified(true);
}

void TGmDIB::Assign(const TPersistent* source) {
    // Checks that a storage exists before any branch runs.
    storage("Assign");
    if (source == nullptr) {
        attach(newStorage());
        return;
    }
    if (const auto* dib = dynamic_cast<const TGmDIB*>(source)) {
        if (dib == this) return;
        // Shares the source's storage instead of copying pixels, and the first write through
        // UniqueDIB separates them. PaletteModified is raised directly because the storage is now
        // shared and UpdatePaletteModified would assert.
        internal_ = dib->internal_;
        MonoWhiteColor = dib->MonoWhiteColor;
        ReductionMode = dib->ReductionMode;
        HalfToneMode = dib->HalfToneMode;
        SetPaletteModified(true);
        Changed();
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // The converted picture is attached only after TakeBitmap returns, so a throwing
        // conversion leaves this picture as it was.
        auto taken = newStorage();
        TakeBitmap(*taken, *bitmap);
        attach(std::move(taken));
        return;
    }
    TGmGraphic::Assign(source);
}

int TGmDIB::Width() const {
    return storage("GetWidth").Width;
}
int TGmDIB::Height() const {
    return storage("GetHeight").Height;
}
bool TGmDIB::Empty() const {
    storage("GetEmpty");
    return false;  // a DIB always holds at least one pixel
}
int TGmDIB::BitCount() const {
    return storage("GetBitCount").Record.Header.biBitCount;
}
bool TGmDIB::UseFMO() const {
    return storage("GetUseFMO").UseFMO;
}
TGmDIBPixelFormat TGmDIB::PixelFormat() const {
    return storage("GetPixelFormat").GetPixelFormat();
}
int32_t TGmDIB::XPelsPerMeter() const {
    return internal_->Record.Header.biXPelsPerMeter;
}
int32_t TGmDIB::YPelsPerMeter() const {
    return internal_->Record.Header.biYPelsPerMeter;
}

// Each size or depth change discards the pixels: a blank picture of the new shape replaces the old
// storage.
void TGmDIB::resize(int32_t width, int32_t height, int32_t colors, int32_t bitCount) {
    auto blank = newStorage();
    blank->CreateDIB(width, height, colors, bitCount);
    attach(std::move(blank));
}

void TGmDIB::SetWidth(int value) {
    const TGmInternalDIB& s = storage("SetWidth");
    // Width must be positive, while SetHeight refuses only zero, because a negative height means
    // top-down rows.
    if (value <= 0) throw EGmDIBInvalidDIBPara("TGmDIB.SetWidth: Invalid Width");
    if (value == s.Width) return;
    resize(value, s.Height, static_cast<int32_t>(s.Record.Header.biClrUsed),
           s.Record.Header.biBitCount);
}

void TGmDIB::SetHeight(int value) {
    const TGmInternalDIB& s = storage("SetHeight");
    if (value == 0) throw EGmDIBInvalidDIBPara("TGmDIB.SetHeight: Invalid Height");
    if (value == s.Height) return;
    resize(s.Width, value, static_cast<int32_t>(s.Record.Header.biClrUsed),
           s.Record.Header.biBitCount);
}

void TGmDIB::SetBitCount(int value) {
    const TGmInternalDIB& s = storage("SetBitCount");
    if (value != 1 && value != 4 && value != 8 && value != 24)
        throw EGmDIBInvalidDIBPara("TGmDIB.SetBitCount: Invalid BitCount");
    if (value == s.Record.Header.biBitCount) return;
    // The colour count resets to the new depth's default: 2, 16, 256, or 0 for 24 bits.
    resize(s.Width, s.Height, static_cast<int32_t>(DefaultColorCount(value)), value);
}

HPALETTE TGmDIB::Palette() const {
    TGmInternalDIB& s = storage("GetPalette");
    // The halftone modes ignore the picture's own colour table and return a process-wide palette.
    // Failing to make that palette is reported as out of resources.
    if (HalfToneMode == htmColor || HalfToneMode == htmBW) {
        HPALETTE shared =
            HalfToneMode == htmColor ? SharedHalftonePalette() : SharedBlackWhitePalette();
        if (!shared) throw EOutOfResources("TGmDIB.GetPalette: Cannot Make Palette(1)");
        return shared;
    }
    return s.Palette();
}

void TGmDIB::SetPalette(const HPALETTE& value) {
    storage("SetPalette");
    // A private copy is made first, because the colour table and the palette handle are written in
    // place.
    UniqueDIB();
    TGmInternalDIB& s = *internal_;
    if (!value) {
        s.Record.Header.biClrUsed = 0;
        s.PaletteHandle = nullptr;
    } else {
        TPaletteEntry entries[256];
        // At most 256 entries are read, the colour table's size; a count of zero means the handle
        // gives no usable palette.
        const unsigned count = GetPaletteEntries(value, 0, 256, entries);
        if (count == 0) throw EGmDIBInvalidPalette("TGmDIB.SetPalette: Invalid Palette");
        s.Record.Header.biClrUsed = count;
        for (unsigned i = 0; i < count; ++i)
            s.Record.Colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        s.PaletteHandle = value;
    }
    // The mark is set on the storage and moved to the graphic at once, as other palette changes
    // are.
    s.PaletteModified = true;
    UpdatePaletteModified();
    Changed();
}

void TGmDIB::SetXPelsPerMeter(int32_t value) {
    storage("SetXPelsPerMeter");
    UniqueDIB();
    internal_->Record.Header.biXPelsPerMeter = value;
    Changed();
}

void TGmDIB::SetYPelsPerMeter(int32_t value) {
    storage("SetYPelsPerMeter");
    UniqueDIB();
    internal_->Record.Header.biYPelsPerMeter = value;
    Changed();
}

void TGmDIB::LoadFromStream(TStream& stream) {
    // The stream is loaded into a fresh storage, which is attached only after loading returns, so
    // a throwing load keeps the current picture.
    auto loaded = newStorage();
    loaded->LoadFromStream(stream);
    attach(std::move(loaded));
}

void TGmDIB::SaveToStream(TStream& stream) {
    storage("SaveToStream").SaveToStream(stream);
}

void TGmDIB::LoadFromClipboardFormat(unsigned format, const HGLOBAL& data, const HPALETTE&) {
    // Accepts only CF_DIB with a non-null block; the palette argument is not used.
    if (format != CF_DIB || !data)
        throw EInvalidGraphic(
            "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
    auto loaded = newStorage();
    loaded->LoadFromClipboardFormat(data->data(), data->size());
    attach(std::move(loaded));
}

void TGmDIB::SaveToClipboardFormat(unsigned& format, HGLOBAL& data, HPALETTE& palette) {
    // The block is a fresh shared byte vector, and the palette is returned null.
    auto block = std::make_shared<std::vector<uint8_t>>(
        storage("SaveToClipboardFormat").SaveToClipboardFormat());
    format = CF_DIB;
    palette = nullptr;
    data = std::move(block);
}

}  // namespace glimmo
