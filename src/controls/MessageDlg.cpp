#include "controls/MessageDlg.h"

namespace glimmo {
namespace {

TMessageBoxRunner& runner() {
    static TMessageBoxRunner instance;
    return instance;
}

}  // namespace

void SetMessageBoxRunner(TMessageBoxRunner newRunner) {
    runner() = std::move(newRunner);
}

int RunMessageBox(QMessageBox& box) {
    // Messages carry file names and other programs' texts: never markup.
    box.setTextFormat(Qt::PlainText);
    return runner() ? runner()(box) : box.exec();
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Glimmo"), text, QMessageBox::Ok, parent);
    RunMessageBox(box);
}

void RunReported(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowErrorMessage(parent, QString::fromUtf8(error.what()));
    }
}

}  // namespace glimmo
