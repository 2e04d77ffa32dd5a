/*
 * Carries out the assignment protocol and the file and event plumbing that every graphic shares.
 * Assign turns to the source's AssignTo, whose default raises EConvertError, so a copy works only
 * where one side overrides it.
 */
#include "toolkit/Graphic.h"

#include "toolkit/Exceptions.h"
#include "toolkit/SafeFileStream.h"
#include "toolkit/Streams.h"

namespace glimmo {

// Gives TPersistent::Assign access to the protected AssignTo of another object.
class TPersistentAccess {
  public:
    static void assignTo(const TPersistent& source, TPersistent& dest) { source.AssignTo(dest); }
};

void TPersistent::Assign(const TPersistent* source) {
    // Refused here, so a class that lets a null source empty it must override Assign.
    if (source == nullptr)
        throw EConvertError(std::string("Cannot assign a nil to a ") + ClassName());
    TPersistentAccess::assignTo(*source, *this);
}

void TPersistent::AssignTo(TPersistent& dest) const {
    throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " +
                        dest.ClassName());
}

void TGraphic::SetTransparent(bool value) {
    // Setting the same value fires no OnChange.
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    // Writes go to a temporary file beside the target; if SaveToStream raises, Commit never runs
    // and the old file stays as it was.
    TSafeFileStream stream(fileName);
    SaveToStream(stream);
    stream.Commit();
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TProgressStage stage, uint8_t percentDone, bool redrawNow,
                        const TRect& rect, const std::string& message) {
    if (OnProgress) OnProgress(this, stage, percentDone, redrawNow, rect, message);
}

}  // namespace glimmo
