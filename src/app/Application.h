// TApplication: the application object, and the program's one catch point. An exception
// that leaves an event handler is shown in a message box with its text, and the program
// goes on with the next event.
#pragma once

#include <QApplication>

namespace glimmo {

class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Title, fonts, system colours and Qt's Japanese texts; the application object must exist.
void SetUpApplication(QApplication& application);
// Qt's own texts in Japanese (Debian's qtbase_ja), when the translation is installed.
void InstallJapaneseTranslation(QApplication& application);

// The font every window uses: "MS PGothic", 12 pixels, resolved to a Japanese Gothic.
QFont ApplicationFont();

}  // namespace glimmo
