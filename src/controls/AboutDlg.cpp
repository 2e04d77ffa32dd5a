#include "controls/AboutDlg.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QPushButton>

#include "controls/AboutLayout.h"

namespace glimmo {

TAboutDlg::TAboutDlg(QObject* owner)
    : QObject(owner),
      caption_(QStringLiteral("バージョン情報")),
      softName_(QStringLiteral("soft name")),
      softVersion_(QStringLiteral("x.xx")),
      copyright_(QStringLiteral("2026")),
      lastModify_(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))),
      homepage_(),
      mailAddress_(),
      opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {}

QUrl TAboutDlg::LinkUrl(const QString& text) {
    // Secure addresses are web addresses too, and a local file (the README) opens as itself;
    // only what is none of these becomes a mail link.
    for (const char* scheme : {"http://", "https://", "file://"})
        if (text.startsWith(QLatin1String(scheme))) return QUrl(text);
    // Any other text, such as a plain address, gets the mailto: scheme put in front of it.
    return QUrl(QStringLiteral("mailto:") + text);
}

void TAboutDlg::openLink(const QString& text) const {
    opener_(LinkUrl(text));
}

std::unique_ptr<QDialog> TAboutDlg::Build(QWidget* parent) {
    auto box = std::make_unique<QDialog>(parent);
    about_layout::TAboutTexts texts{
        softName_ + " Version " + softVersion_, "Copyright(C) " + copyright_,
        QStringLiteral("Last Modify： ") + lastModify_, homepage_, mailAddress_};
    about_layout::Populate(*box, caption_, picture_, texts,
                           [this](const QString& text) { openLink(text); });
    return box;
}

void TAboutDlg::Execute(QWidget* parent) {
    const auto box = Build(parent);
    QApplication::beep();
    box->exec();
}

}  // namespace glimmo
