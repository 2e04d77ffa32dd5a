// Answers every message box of the program with a chosen button and remembers what each
// box showed, so tests run without modal loops.
#pragma once

#include <QMessageBox>
#include <QStringList>

#include "controls/MessageDlg.h"

namespace glimmo::test {

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

class MessageBoxRecorder {
  public:
    explicit MessageBoxRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : answer_(answer) {
        SetMessageBoxRunner([this](QMessageBox& box) {
            shown.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
            return static_cast<int>(answer_);
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxRunner({}); }
    void answer(QMessageBox::StandardButton button) { answer_ = button; }

    std::vector<ShownBox> shown;

  private:
    QMessageBox::StandardButton answer_;
};

}  // namespace glimmo::test
