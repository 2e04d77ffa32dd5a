/*
 * Maps pixel formats to bit counts and back, and holds the progress arithmetic of a coder. Start
 * opens a 0..99 range, each BeginStage claims a share of what is left, and Advance turns the units
 * done in a stage into a rising percentage. ReportGraphicProgress passes that percentage on to a
 * graphic's progress event.
 */
#include "png/GmStream.h"

namespace glimmo {

int PixelFormatToBits(TPixelFormat format) {
    static constexpr int Bits[] = {24, 1, 4, 8, 15, 16, 24, 32, 15};
    // The ordinal is masked to its low 7 bits, and any ordinal past the table gives 24.
    const int ordinal = static_cast<int>(format) & 0x7F;
    return ordinal < static_cast<int>(std::size(Bits)) ? Bits[ordinal] : 24;
}

TPixelFormat BitsToPixelFormat(int bits) {
    switch (bits) {
        case 1:
            return pf1bit;
        case 4:
            return pf4bit;
        case 8:
            return pf8bit;
        case 15:
            return pf15bit;
        case 16:
            return pf16bit;
        case 32:
            return pf32bit;
        // Any other count, 24 included, gives pf24bit.
        default:
            return pf24bit;
    }
}

void TGmProgressCounter::Start() {
    ProgressBase = ProgressLast = StageShare = 0;
    ProgressRemaining = 99;
    StageTotal = 1;
}

void TGmProgressCounter::BeginStage(int32_t total, int32_t percent) {
    ProgressBase += StageShare;
    ProgressLast = ProgressBase;
    ProgressRemaining -= StageShare;
    // A total of 0 is taken as 1, so Advance never divides by zero.
    StageTotal = total == 0 ? 1 : total;
    // After Start, BeginStage(10, 30) gets a share of 99 * 30 / 100 = 29. A following
    // BeginStage(n, 0) then starts at 29 and gets the remaining 70.
    StageShare =
        (percent == 0 || percent >= 100) ? ProgressRemaining : ProgressRemaining * percent / 100;
}

int32_t TGmProgressCounter::Advance(int64_t units) {
    // 64-bit products: a stage of millions of bytes would overflow 32 bits.
    const int64_t share = units >= StageTotal ? StageShare : units * StageShare / StageTotal;
    const auto value = static_cast<int32_t>(ProgressBase + share);
    // Returning -1 tells the caller there is nothing new to report, so reported percentages only
    // rise.
    if (value <= ProgressLast) return -1;
    ProgressLast = value;
    return value;
}

void ReportGraphicProgress(TGraphic* graphic, int32_t percent, const std::string& message) {
    if (graphic == nullptr || !graphic->OnProgress) return;
    // A percent of 0 starts, and 100 or more ends and is reported as 100.
    const TProgressStage stage = percent == 0 ? psStarting : percent < 100 ? psRunning : psEnding;
    const int32_t reported = stage == psEnding ? 100 : percent;
    graphic->Progress(stage, static_cast<uint8_t>(reported), false, TRect{}, message);
}

}  // namespace glimmo
