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
      homepage_(QStringLiteral("https://glimmo.example.org/")),
      mailAddress_(QStringLiteral("glimmo@example.org")),
      opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {}

QUrl TAboutDlg::LinkUrl(const QString& text) {
    // Secure addresses are web addresses too; only what is neither becomes a mail link.
    if (text.startsWith(QStringLiteral("http://")) || text.startsWith(QStringLiteral("https://")))
        return QUrl(text);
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
