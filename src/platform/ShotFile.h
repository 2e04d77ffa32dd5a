// The picture file that the desktop portal leaves for each screenshot (GNOME puts it in the
// user's pictures folder): read once, then removed, so no stray shot stays behind.
#pragma once

#include <QImage>
#include <QString>

namespace glimmo {

// Reads the regular file that the file:// Uri names (never through a symbolic link, never
// a device or a pipe), removes it when it is still the file read, and decodes it.
// EFOpenError or EInvalidGraphic, leaving anything else untouched, otherwise.
QImage ReadAndRemoveShot(const QString& uri);

}  // namespace glimmo
