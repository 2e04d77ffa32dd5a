// The pixel-format graph: which conversion routines take a picture from its current
// format to the requested one. The chain runs on new records; the storage switches to
// the last one only when every step has succeeded. True colour leaves through one routine
// that reads its rows one at a time, so a bitmap's rows can take the place of a record's.
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmInternalDIB.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

constexpr const char* GraphError = "TGmIntenalDIB.SetPixelsFormat: PixelFormat Error";

using TChain = std::vector<TConvertRoutine>;

TTrueColorRoutine reduce(int bits, TGmDIBReductionMode mode) {
    Assert(mode == rmLow || mode == rmHigh || mode == rmQuality, GraphError);
    // Each name also has a record form; the return type picks the rows form.
    if (mode == rmQuality) {
        if (bits == 8) return ConvertTrueColorTo8BitRGBQuality;
        return ConvertTrueColorTo4BitRGBQuality;
    }
    if (mode == rmLow) {
        if (bits == 8) return ConvertTrueColorTo8BitRGBLow;
        return ConvertTrueColorTo4BitRGBLow;
    }
    if (bits == 8) return ConvertTrueColorTo8BitRGBHigh;
    return ConvertTrueColorTo4BitRGBHigh;
}

// Routines from an uncompressed format to another one.
TChain plainChain(TGmDIBPixelFormat from, TGmDIBPixelFormat to) {
    switch (from) {
        case dib1Bit:
            if (to == dib4Bit) return {Convert1BitRGBTo4BitRGB};
            if (to == dib8Bit) return {Convert1BitRGBTo8BitRGB};
            if (to == dib24Bit) return {Convert1BitRGBToTrueColor};
            break;
        case dib4Bit:
            if (to == dib1Bit) return {Convert4BitRGBTo1BitRGB};
            if (to == dib8Bit) return {Convert4BitRGBTo8BitRGB};
            if (to == dib24Bit) return {Convert4BitRGBToTrueColor};
            break;
        case dib8Bit:
            if (to == dib1Bit) return {Convert8BitTo1BitRGB};
            if (to == dib4Bit) return {Convert8BitRGBTo4BitRGB};
            if (to == dib24Bit) return {Convert8BitRGBToTrueColor};
            break;
        default:
            break;
    }
    if (from == to) return {};
    throw EAssertionFailed(GraphError);
}

// From a palette format; true colour starts with trueColorStep.
TChain buildChain(TGmDIBPixelFormat from, int to) {
    TChain chain;
    TGmDIBPixelFormat plainFrom = from;
    if (from == dib4BitRLE) chain.push_back(Convert4BitRLETo4BitRGB), plainFrom = dib4Bit;
    if (from == dib8BitRLE) chain.push_back(Convert8BitRLETo8BitRGB), plainFrom = dib8Bit;
    if (to == dibHalfTone || to == dibHalfToneBW) {
        chain.push_back(to == dibHalfTone ? ConvertToHalfTone : ConvertToHalfToneBW);
        return chain;
    }
    Assert(to >= dib1Bit && to <= dib24Bit && to != from, GraphError);
    const auto target = static_cast<TGmDIBPixelFormat>(to);
    const TGmDIBPixelFormat plainTo =
        target == dib4BitRLE ? dib4Bit : (target == dib8BitRLE ? dib8Bit : target);
    for (TConvertRoutine routine : plainChain(plainFrom, plainTo)) chain.push_back(routine);
    if (target == dib4BitRLE) chain.push_back(Convert4BitRGBTo4BitRLE);
    if (target == dib8BitRLE) chain.push_back(Convert8BitRGBTo8BitRLE);
    return chain;
}

// The routine that leaves true colour for a reduced format (an RLE one: before its
// compression).
TTrueColorRoutine trueColorStep(int to, TGmDIBReductionMode mode) {
    switch (to) {
        case dib1Bit:
            return ConvertTrueColorTo1BitRGB;
        case dib4Bit:
        case dib4BitRLE:
            return reduce(4, mode);
        case dib8Bit:
        case dib8BitRLE:
            return reduce(8, mode);
        case dibHalfTone:
            return ConvertTrueColorToHalfTone;
        case dibHalfToneBW:
            return ConvertTrueColorToHalfToneBW;
        default:
            throw EAssertionFailed(GraphError);
    }
}

}  // namespace

void TGmInternalDIB::SetPixelsFormat(int value, TGmDIBReductionMode mode,
                                     std::function<void()> step, uint32_t whiteRGB) {
    const TGmDIBPixelFormat from = GetPixelFormat();
    if (from == dib24Bit) {
        TakeTrueColor(TTrueColorRows(Record), value, mode, std::move(step), whiteRGB);
        return;
    }
    const TChain chain = buildChain(from, value);
    const TConvertContext context{std::move(step), whiteRGB};
    TDIBRecord current;
    const TDIBRecord* source = &Record;
    for (TConvertRoutine routine : chain) {
        current = routine(*source, context);
        source = &current;
    }
    if (chain.empty()) return;
    TakeRecord(std::move(current));
}

void TGmInternalDIB::TakeTrueColor(const TTrueColorRows& source, int value,
                                   TGmDIBReductionMode mode, std::function<void()> step,
                                   uint32_t whiteRGB) {
    const TConvertContext context{std::move(step), whiteRGB};
    TDIBRecord result = trueColorStep(value, mode)(source, context);
    if (value == dib4BitRLE) result = Convert4BitRGBTo4BitRLE(result, context);
    if (value == dib8BitRLE) result = Convert8BitRGBTo8BitRLE(result, context);
    TakeRecord(std::move(result));
}

}  // namespace glimmo
