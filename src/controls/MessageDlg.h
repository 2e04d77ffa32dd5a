// Every message box of the program is shown through RunMessageBox, so that a test can
// read the box it would have shown and answer it without a modal loop.
#pragma once

#include <QMessageBox>
#include <functional>

namespace glimmo {

// Shows the fully built box and returns the button pressed (a QMessageBox::StandardButton).
using TMessageBoxRunner = std::function<int(QMessageBox& box)>;

// An empty runner restores the real modal box.
void SetMessageBoxRunner(TMessageBoxRunner runner);
int RunMessageBox(QMessageBox& box);

// The report of a failure: its text, titled "Glimmo", with the error icon and OK.
void ShowErrorMessage(QWidget* parent, const QString& text);

// The one question before a file is replaced, in the save dialog and after it: true for Yes.
bool AskReplaceFile(QWidget* parent, const QString& fileName);

// The report of an exception: an EFailureReport as it is worded; any other exception's text
// only as the detail under a Japanese sentence, never on its own.
void ShowFailure(QWidget* parent, const std::exception& error);

// Runs a command that the user started and reports its failure in the error box, so that no
// exception travels through Qt's own event handling.
void RunReported(QWidget* parent, const std::function<void()>& command);

}  // namespace glimmo
