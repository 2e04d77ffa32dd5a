// The DIB library's exception classes: one tree under EGmDIBError, so callers can tell a
// bad picture from a stream or memory failure of the toolkit.
#pragma once

#include "toolkit/Exceptions.h"

namespace glimmo {

GLIMMO_EXCEPTION(EGmDIBError, Exception);
GLIMMO_EXCEPTION(EGmDIBInvalidDIB, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBInvalidDIBFile, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBInvalidDIBPara, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBBadDIBType, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBInvalidPalette, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBCompressionFailed, EGmDIBError);
GLIMMO_EXCEPTION(EGmDIBCanvasFailed, EGmDIBError);

}  // namespace glimmo
