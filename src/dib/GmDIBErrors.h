// The DIB library's exception classes: one tree under EGmDIBError, so callers can tell a
// bad picture from a stream or memory failure of the toolkit.
#pragma once

#include "toolkit/Exceptions.h"

namespace glimmo {

#define GLIMMO_DIB_EXCEPTION(Name, Base)                             \
    class Name : public Base {                                       \
      public:                                                        \
        explicit Name(const std::string& message) : Base(message) {} \
    }

GLIMMO_DIB_EXCEPTION(EGmDIBError, Exception);
GLIMMO_DIB_EXCEPTION(EGmDIBInvalidDIB, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBInvalidDIBFile, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBInvalidDIBPara, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBBadDIBType, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBInvalidPalette, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBCompressionFailed, EGmDIBError);
GLIMMO_DIB_EXCEPTION(EGmDIBCanvasFailed, EGmDIBError);

#undef GLIMMO_DIB_EXCEPTION

}  // namespace glimmo
