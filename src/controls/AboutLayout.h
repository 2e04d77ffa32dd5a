// The controls of the About box, placed on a dialog at the fixed positions of its design.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <functional>

namespace glimmo {

// A label that shows its text as a link and reports a click with that text.
class TLinkLabel : public QLabel {
    Q_OBJECT
  public:
    TLinkLabel(const QString& text, QWidget* parent);

  signals:
    void clicked(const QString& text);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

namespace about_layout {

struct TAboutTexts {
    QString nameAndVersion;
    QString copyright;
    QString lastModify;
    QString homepage;
    QString mailAddress;
};

// The two link labels are named "lblHomepage" and "lblMailAddress".
void Populate(QDialog& box, const QString& caption, const QPixmap& picture,
              const TAboutTexts& texts, std::function<void(const QString&)> onLink);

}  // namespace about_layout
}  // namespace glimmo
