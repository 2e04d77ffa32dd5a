// The help commands and the About box of the frame.
#include <QApplication>

#include "app/HelpWindow.h"
#include "app/Icons.h"
#include "app/Main.h"
#include "controls/AboutDlg.h"

// The build passes the version; a compile outside it still gets a text to show.
#ifndef GLIMMO_VERSION_SHORT
#define GLIMMO_VERSION_SHORT "unknown"
#endif

namespace glimmo {

void TfrmMain::setUpAboutDlg() {
    AboutDlg->SetCaption(QStringLiteral("バージョン情報"));
    AboutDlg->SetSoftName(QStringLiteral("Glimmo"));
    AboutDlg->SetPicture(FrameIcon().pixmap(32, 32));
    AboutDlg->SetSoftVersion(QStringLiteral(GLIMMO_VERSION_SHORT));
    AboutDlg->SetLastModify(QStringLiteral("2026/12/16"));
    AboutDlg->SetCopyright(QStringLiteral("2026 Tavari"));
    AboutDlg->SetHomepage(QStringLiteral("https://glimmo.example.org/"));
    AboutDlg->SetMailAddress(QStringLiteral("glimmo@example.org"));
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
