/*
 * Builds a one-line text dialog and hands it to the installed runner, or runs it modally when none
 * is set. The runner is one static shared by every call. A cancelled box, or a runner that
 * rejects, returns the default text rather than an empty string.
 */
#include "controls/InputBox.h"

#include <QInputDialog>

#include "controls/DialogFrame.h"

namespace glimmo {
namespace {

TInputBoxRunner& runner() {
    static TInputBoxRunner instance;
    return instance;
}

}  // namespace

void SetInputBoxRunner(TInputBoxRunner newRunner) {
    runner() = std::move(newRunner);
}

QString InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                 const QString& defaultText) {
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    SetTitleButtons(box, TTitleButtons::CloseOnly);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    const int result = runner() ? runner()(box) : box.exec();
    return result == QDialog::Accepted ? box.textValue() : defaultText;
}

}  // namespace glimmo
