// The pixel-format setter of TGmDIB with its progress reports, the conversion of a toolkit
// bitmap on its way in, and the hand-over of the picture to toolkit bitmaps.
#include "dib/GmDIB.h"
#include "dib/GmDIBBitmap.h"
#include "dib/GmDIBTrueColorRows.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// The message and the step count that make up one conversion's progress report.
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
    // Each total equals the target palette size, 16 or 256. Pairs not listed, such as any
    // conversion to one bit, get an empty plan and report nothing.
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

void TGmDIB::progressStep() {
    // The last step sends no report, because the psEnding call in reportConversion gives 100
    // percent. With a total of 16, steps 1 to 15 report 6 to 93 percent.
    if (++progressCount_ == progressTotal_) return;
    Progress(psRunning, static_cast<uint8_t>(progressCount_ * 100 / progressTotal_), false,
             progressRect_, progressMessage_);
}

void TGmDIB::reportConversion(TGmDIBPixelFormat from, int to, const TRect& rect,
                              const std::function<void(std::function<void()>)>& convert) {
    // The rectangle is stored for every conversion, but the message and counters are reset only
    // when the pair has a plan.
    const TProgressPlan plan = progressPlan(from, to);
    progressRect_ = rect;
    if (plan.message) {
        progressMessage_ = plan.message;
        progressTotal_ = plan.total;
        progressCount_ = 0;
        Progress(psStarting, 0, false, rect, progressMessage_);
    }
    // The ending report is sent on success and on failure alike, so a listener that saw psStarting
    // also sees psEnding.
    auto finish = [&] {
        if (plan.message) Progress(psEnding, 100, true, rect, progressMessage_);
    };
    try {
        convert([this] { progressStep(); });
    } catch (...) {
        // The ending is reported before the exception goes on to the caller.
        finish();
        throw;
    }
    finish();
}

void TGmDIB::SetPixelFormat(int value) {
    const TGmDIBPixelFormat current = storage("SetPixelFormat").GetPixelFormat();
    // When the format is unchanged, nothing is converted and no Changed notification is sent.
    if (value == current) return;
    UniqueDIB();
    reportConversion(
        current, value, TRect{0, 0, Width(), Height()}, [&](std::function<void()> step) {
            // MonoWhiteColor, turned into 0x00BBGGRR, is the key colour that the plain one-bit
            // conversions turn white.
            internal_->SetPixelsFormat(value, ReductionMode, std::move(step),
                                       static_cast<uint32_t>(ColorToRGB(MonoWhiteColor)));
        });
    // A failed conversion leaves the storage, and so its palette mark, as it was.
    UpdatePaletteModified();
    Changed();
}

void TGmDIB::AssignConverted(const TBitmap& bitmap, int format) {
    // Only a 32-bit bitmap bound for a format other than 24-bit is converted directly. Every other
    // bitmap is assigned as it is and then converted through SetPixelFormat.
    if (bitmap.PixelFormat() != pf32bit || format == dib24Bit) {
        Assign(&bitmap);
        SetPixelFormat(format);
        return;
    }
    const TTrueColorRows rows(bitmap);
    // The conversion fills fresh storage, and attach installs it only after the conversion has
    // returned, so a throw leaves the current picture as it was.
    auto taken = newStorage();
    // The source counts as dib24Bit when the progress plan is looked up.
    reportConversion(dib24Bit, format, TRect{0, 0, bitmap.Width(), bitmap.Height()},
                     [&](std::function<void()> step) {
                         taken->TakeTrueColor(rows, format, ReductionMode, std::move(step),
                                              static_cast<uint32_t>(ColorToRGB(MonoWhiteColor)));
                     });
    attach(std::move(taken));
}

void TGmDIB::AssignTo(TPersistent& dest) const {
    // A TGmDIB target copies from this one through its own Assign.
    if (auto* dib = dynamic_cast<TGmDIB*>(&dest)) {
        dib->Assign(this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        TGmInternalDIB& s = storage("AssignTo");
        const TGmDIBPixelFormat format = s.GetPixelFormat();
        // Only formats up to dib24Bit can be given to a toolkit bitmap.
        Assert(format <= dib24Bit, "TGmDIB.AssignTo: Illegal PixelFormat");
        GiveBitmap(s.Record, s.Palette(),
                   *bitmap);  // the colour table's palette, not a halftone one
        return;
    }
    // Any other target falls back to the base class.
    TGmGraphic::AssignTo(dest);
}

}  // namespace glimmo
