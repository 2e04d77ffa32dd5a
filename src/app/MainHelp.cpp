// The help commands and the About box of the frame.
#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#include "app/HelpWindow.h"
#include "app/Icons.h"
#include "app/Main.h"
#include "controls/AboutDlg.h"

// The build passes the version and the README's places; a compile outside it still gets
// a text to show.
#ifndef GLIMMO_VERSION
#define GLIMMO_VERSION "unknown"
#endif
#ifndef GLIMMO_README_INSTALLED
#define GLIMMO_README_INSTALLED ""
#endif
#ifndef GLIMMO_README_SOURCE
#define GLIMMO_README_SOURCE ""
#endif

namespace glimmo {
namespace {

// The project's README where it exists: installed, else in the source tree; no address at
// all rather than one that leads nowhere.
QString readmeAddress() {
    for (const char* path : {GLIMMO_README_INSTALLED, GLIMMO_README_SOURCE})
        if (QFileInfo(QString::fromUtf8(path)).isFile())
            return QUrl::fromLocalFile(QString::fromUtf8(path)).toString();
    return {};
}

}  // namespace

void TfrmMain::setUpAboutDlg() {
    AboutDlg->SetCaption(QStringLiteral("バージョン情報"));
    AboutDlg->SetSoftName(QStringLiteral("Glimmo"));
    AboutDlg->SetPicture(FrameIcon().pixmap(32, 32));
    AboutDlg->SetSoftVersion(QStringLiteral(GLIMMO_VERSION));
    AboutDlg->SetLastModify(QStringLiteral("2026/12/16"));
    AboutDlg->SetCopyright(QStringLiteral("2026 Tavari"));
    AboutDlg->SetHomepage(readmeAddress());
    AboutDlg->SetMailAddress(QString());  // the project has no mail address
}

THelpWindow* TfrmMain::HelpWindow() {
    // A window of its own, not a child of the frame: it stays usable beside it.
    if (!helpWindow_) helpWindow_ = new THelpWindow;
    return helpWindow_;
}

void TfrmMain::mnuContentsClick() {
    HelpWindow()->ShowContents();
}

void TfrmMain::mnuSearchforHelpOnClick() {
    HelpWindow()->ShowIndex();
}

void TfrmMain::mnuAboutClick() {
    AboutDlg->Execute(this);
}

}  // namespace glimmo
