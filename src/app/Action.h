// TAction: a command of the frame, shared by its menu item and tool button, with the
// category and the integer tag that tell a shared handler which variant was chosen.
#pragma once

#include <QAction>

namespace glimmo {

class TAction : public QAction {
    Q_OBJECT
  public:
    using QAction::QAction;

    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }
    QString Category() const { return category_; }
    void SetCategory(const QString& value) { category_ = value; }
    // The hint: shown in the status bar under the pointer and as the button's tooltip.
    QString Hint() const { return statusTip(); }

  private:
    int tag_ = 0;
    QString category_;
};

}  // namespace glimmo
