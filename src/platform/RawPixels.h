// The raw pixels that KWin writes into a pipe, described by the attributes of its answer
// (width, height, stride, a QImage format number), checked and turned into a pf32bit bitmap.
// Both come from another program: every size is checked before it is used.
#pragma once

#include <memory>

#include <QByteArray>
#include <QVariantMap>

#include "toolkit/Bitmap.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

// EInvalidGraphic, naming the fault, when the attributes do not describe Data exactly.
std::unique_ptr<TBitmap> BitmapFromRawPixels(const QVariantMap& attributes, const QByteArray& data);

}  // namespace glimmo
