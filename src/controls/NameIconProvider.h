// Icons and type names for the file dialog's list, taken from names alone. Qt's own
// provider reads a file's first bytes when its name says nothing, and a file such as
// /proc/kmsg never answers: the dialog would hang on opening that folder.
#pragma once

#include <QFileIconProvider>

namespace glimmo {

class TNameIconProvider : public QFileIconProvider {
  public:
    TNameIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

}  // namespace glimmo
