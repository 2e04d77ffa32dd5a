#include "app/Application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/Icons.h"
#include "app/SystemColors.h"
#include "controls/MessageDlg.h"

namespace glimmo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowFailure(activeWindow(), error);
    } catch (...) {
        ShowErrorMessage(activeWindow(), QStringLiteral("原因不明のエラーが発生しました。"));
    }
    return false;
}

QFont ApplicationFont() {
    // fontconfig would map the Windows family to a Latin face without Japanese glyphs.
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                                QStringLiteral("Noto Sans CJK JP")});
    QFont font(QStringLiteral("MS PGothic"));
    font.setPixelSize(12);
    return font;
}

void SetUpApplication(QApplication& application) {
    application.setApplicationName(QStringLiteral("Glimmo"));
    // No display name: Qt would append it to every window title (" — Glimmo").
    application.setOrganizationName(QStringLiteral("Tavari"));
    // The desktop entry's name, which Wayland compositors (the app id) and X11 desktops
    // match windows with; Qt would take the executable's, glimmo-gui.
    QGuiApplication::setDesktopFileName(QStringLiteral("glimmo"));
    application.setWindowIcon(FrameIcon());
    application.setFont(ApplicationFont());
    InstallSystemColors();
    InstallJapaneseTranslation(application);
}

void InstallJapaneseTranslation(QApplication& application) {
    // The interface is Japanese whatever the locale, so Qt's own texts (the standard
    // buttons "はい", "キャンセル", the file dialog) are too.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(translator);
    else
        delete translator;
}

}  // namespace glimmo
