// The pixel-format setter of TGmDIB with its progress reports, and the hand-over of the
// picture to toolkit bitmaps.
#include "dib/GmDIB.h"
#include "dib/GmDIBBitmap.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

struct TProgressPlan {
    const char* message = nullptr;  // null: the conversion reports no progress
    int32_t total = 0;
};

// Only the colour reductions take long enough to report progress.
TProgressPlan progressPlan(TGmDIBPixelFormat from, int to) {
    struct Row {
        TGmDIBPixelFormat from;
        int to;
        TProgressPlan plan;
    };
    static const Row rows[] = {
        {dib8Bit, dib4Bit, {"PixelFormat 8Bit -> 4Bit", 16}},
        {dib8Bit, dib4BitRLE, {"PixelFormat 8Bit -> 4BitRLE", 16}},
        {dib8BitRLE, dib4Bit, {"PixelFormat 8BitRLE -> 4Bit", 16}},
        {dib8BitRLE, dib4BitRLE, {"PixelFormat 8BitRLE -> 4BitRLE", 16}},
        {dib24Bit, dib4Bit, {"PixelFormat 24Bit -> 4Bit", 16}},
        {dib24Bit, dib4BitRLE, {"PixelFormat 24Bit -> 4BitRLE", 16}},
        {dib24Bit, dib8Bit, {"PixelFormat 24Bit -> 8Bit", 256}},
        {dib24Bit, dib8BitRLE, {"PixelFormat 24Bit -> 8BitRLE", 256}},
    };
    for (const Row& row : rows)
        if (row.from == from && row.to == to) return row.plan;
    return {};
}

}  // namespace

TRect TGmDIB::progressRect() const {
    return TRect{0, 0, Width(), Height()};
}

void TGmDIB::progressStep() {
    if (++progressCount_ == progressTotal_) return;
    Progress(psRunning, static_cast<uint8_t>(progressCount_ * 100 / progressTotal_), false,
             progressRect(), progressMessage_);
}

void TGmDIB::SetPixelFormat(int value) {
    const TGmDIBPixelFormat current = storage("SetPixelFormat").GetPixelFormat();
    if (value == current) return;
    UniqueDIB();
    const TProgressPlan plan = progressPlan(current, value);
    if (plan.message) {
        progressMessage_ = plan.message;
        progressTotal_ = plan.total;
        progressCount_ = 0;
        Progress(psStarting, 0, false, progressRect(), progressMessage_);
    }
    const TRect rect = progressRect();
    auto finish = [&] {
        UpdatePaletteModified();
        if (plan.message) Progress(psEnding, 100, true, rect, progressMessage_);
    };
    try {
        internal_->SetPixelsFormat(
            value, ReductionMode, [this] { progressStep(); },
            static_cast<uint32_t>(ColorToRGB(MonoWhiteColor)));
    } catch (...) {
        finish();
        throw;
    }
    finish();
    Changed();
}

void TGmDIB::AssignTo(TPersistent& dest) const {
    if (auto* dib = dynamic_cast<TGmDIB*>(&dest)) {
        dib->Assign(this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        TGmInternalDIB& s = storage("AssignTo");
        const TGmDIBPixelFormat format = s.GetPixelFormat();
        Assert(format <= dib24Bit, "TGmDIB.AssignTo: Illegal PixelFormat");
        GiveBitmap(s.Record, s.Palette(),
                   *bitmap);  // the colour table's palette, not a halftone one
        return;
    }
    TGmGraphic::AssignTo(dest);
}

}  // namespace glimmo
