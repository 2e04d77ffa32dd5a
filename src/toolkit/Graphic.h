// The graphic object model: TPersistent (Assign/AssignTo with a conversion error as the
// default), TGraphic (size, emptiness, streams, the change and progress notifications).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/Palette.h"

namespace glimmo {

class TStream;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

class TPersistent {
  public:
    virtual ~TPersistent() = default;
    // Takes the contents of Source. The default asks Source to AssignTo this object.
    // A null Source is allowed where a class says so (it empties a graphic).
    virtual void Assign(const TPersistent* source);
    virtual const char* ClassName() const = 0;

  protected:
    // Gives this object's contents to Dest. The default raises EConvertError
    // "Cannot assign a <source> to a <dest>".
    virtual void AssignTo(TPersistent& dest) const;
    friend class TPersistentAccess;
};

enum TProgressStage { psStarting, psRunning, psEnding };

class TGraphic;
using TNotifyEvent = std::function<void(TGraphic* sender)>;
using TProgressEvent =
    std::function<void(TGraphic* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                       const TRect& rect, const std::string& message)>;

class TGraphic : public TPersistent {
  public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual bool Empty() const = 0;
    virtual HPALETTE Palette() const { return nullptr; }
    virtual void SetPalette(const HPALETTE&) {}
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);

    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

    // Fires OnChange when it is assigned.
    virtual void Changed();
    // Fires OnProgress when it is assigned.
    void Progress(TProgressStage stage, uint8_t percentDone, bool redrawNow, const TRect& rect,
                  const std::string& message);

  private:
    bool transparent_ = false;
    bool paletteModified_ = false;
};

}  // namespace glimmo
