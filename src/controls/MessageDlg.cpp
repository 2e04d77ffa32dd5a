/*
 * Builds each message box and passes it to RunMessageBox. That function forces plain text, keeps
 * only the close title button, and gives the box to the installed runner or to its own exec.
 * ShowFailure picks the wording for an exception. RunReported catches a command's std::exception
 * and sends it to ShowFailure.
 */
#include "controls/MessageDlg.h"

#include "controls/DialogFrame.h"
#include "controls/FailureText.h"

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
    SetTitleButtons(box, TTitleButtons::CloseOnly);
    // Whatever the runner returns is taken as the pressed button; with no runner, the modal loop's
    // result is returned.
    return runner() ? runner()(box) : box.exec();
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Glimmo"), text, QMessageBox::Ok, parent);
    RunMessageBox(box);
}

bool AskReplaceFile(QWidget* parent, const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Glimmo"),
                    fileName + QStringLiteral("は既に存在します。\n置き換えますか？"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // No is both the default and the escape button, so Enter and Esc both leave the file in place.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunMessageBox(box) == QMessageBox::Yes;
}

void ShowFailure(QWidget* parent, const std::exception& error) {
    // An EFailureReport's text was already built by FailureText when it was constructed, so it is
    // shown without a second wrapping; any other exception gets the generic sentence with what()
    // as its detail.
    if (dynamic_cast<const EFailureReport*>(&error) != nullptr) {
        ShowErrorMessage(parent, QString::fromUtf8(error.what()));
        return;
    }
    ShowErrorMessage(parent,
                     FailureText(QStringLiteral("操作を最後まで行えませんでした。"
                                                "下の詳細を確かめてから、もう一度試してください。"),
                                 error.what()));
}

void RunReported(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowFailure(parent, error);
    }
}

}  // namespace glimmo
