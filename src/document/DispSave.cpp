// The save pipeline of the image window.
#include "document/Disp.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

// Until the file formats are in place, answering Yes to the close question must not lose
// the capture: the close is abandoned with this report.
void TfrmDisp::SaveImage() {
    throw EInvalidGraphicOperation("SaveImage: saving is not available in this version");
}

}  // namespace glimmo
