// The toolkit's input box: a modal dialog with a caption, a prompt and one line of text.
// Every input box is shown through RunInputBox, so that a test can answer it.
#pragma once

#include <QString>
#include <functional>

class QInputDialog;
class QWidget;

namespace glimmo {

// Shows the fully built box and returns QDialog::Accepted or QDialog::Rejected; a runner
// that accepts sets the box's text first.
using TInputBoxRunner = std::function<int(QInputDialog& box)>;
// An empty runner restores the real modal box.
void SetInputBoxRunner(TInputBoxRunner runner);

// The text entered, or DefaultText when the box was cancelled.
QString InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                 const QString& defaultText);

}  // namespace glimmo
