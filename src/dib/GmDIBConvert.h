// The conversion routines of the pixel-format graph. Each takes a source record (those
// from true colour: its rows, which a bitmap may supply instead) and returns a complete
// new record in new pixel memory; a source it cannot take raises EGmDIBBadDIBType (or an
// assertion failure where the graph never sends such input).
#pragma once

#include "dib/GmDIBRecord.h"
#include "dib/GmDIBTrueColorRows.h"

namespace glimmo {

using TConvertRoutine = TDIBRecord (*)(const TDIBRecord&, const TConvertContext&);
// The first step from true colour, whose source may be a bitmap's rows.
using TTrueColorRoutine = TDIBRecord (*)(const TTrueColorRows&, const TConvertContext&);

// Expansions: indices keep their values, or become the colours of the colour table.
TDIBRecord Convert1BitRGBTo4BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert1BitRGBTo8BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert4BitRGBTo8BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert1BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert4BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert8BitRGBToTrueColor(const TDIBRecord& source, const TConvertContext& context);

// Colour reduction by division of colour space. Each true-colour routine has a record
// form too, reading the record's own rows.
TDIBRecord ConvertTrueColorTo8BitRGBLow(const TTrueColorRows& source,
                                        const TConvertContext& context);
TDIBRecord ConvertTrueColorTo8BitRGBLow(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBLow(const TTrueColorRows& source,
                                        const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBLow(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorTo8BitRGBHigh(const TTrueColorRows& source,
                                         const TConvertContext& context);
TDIBRecord ConvertTrueColorTo8BitRGBHigh(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBHigh(const TTrueColorRows& source,
                                         const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBHigh(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert8BitRGBTo4BitRGB(const TDIBRecord& source, const TConvertContext& context);
// Least-error palette (exact colours when at most 256 or 16), nearest-colour mapping.
TDIBRecord ConvertTrueColorTo8BitRGBQuality(const TTrueColorRows& source,
                                            const TConvertContext& context);
TDIBRecord ConvertTrueColorTo8BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBQuality(const TTrueColorRows& source,
                                            const TConvertContext& context);
TDIBRecord ConvertTrueColorTo4BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context);

// Fixed palettes: halftone error diffusion and plain black and white. The first two take
// any uncompressed source; the true-colour ones read their source a row at a time.
TDIBRecord ConvertToHalfTone(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord ConvertToHalfToneBW(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorToHalfTone(const TTrueColorRows& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorToHalfToneBW(const TTrueColorRows& source,
                                        const TConvertContext& context);
TDIBRecord ConvertTrueColorTo1BitRGB(const TTrueColorRows& source, const TConvertContext& context);
TDIBRecord ConvertTrueColorTo1BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert8BitTo1BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert4BitRGBTo1BitRGB(const TDIBRecord& source, const TConvertContext& context);

// Run-length compression.
TDIBRecord Convert8BitRGBTo8BitRLE(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert4BitRGBTo4BitRLE(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert8BitRLETo8BitRGB(const TDIBRecord& source, const TConvertContext& context);
TDIBRecord Convert4BitRLETo4BitRGB(const TDIBRecord& source, const TConvertContext& context);

// Raises EGmDIBBadDIBType with Message unless the source has Bits bits and Compression.
void RequireFormat(const TDIBRecord& source, int bits, uint32_t compression, const char* message);

}  // namespace glimmo
