// TfrmMain: the MDI frame. It owns the program's commands (actions shared by the menu and
// the tool bar), keeps the image windows in their child order, loads the settings when it
// is created and stores its placement and the settings when it closes.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include "app/Action.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace glimmo {

class TAboutDlg;
class TfrmDisp;
class THelpWindow;

class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The new-window command: activates the last empty image window in child order, or
    // creates "無題" and the next number. Returns the window that is now active.
    TfrmDisp* NewWindow();
    // The image windows, the most recently activated first; the first is the active one.
    QList<TfrmDisp*> DispWindows() const;
    TfrmDisp* ActiveDisp() const;
    void ActivateDisp(TfrmDisp* disp);
    // The active window when it holds a capture, for save-as and the copies; null when it
    // holds none. A capture that found no window to grab is an empty picture, which
    // cannot be saved or copied: Exception then.
    TfrmDisp* CaptureToUse() const;

    // Enables save-as and the copies exactly for an active window holding a picture.
    void UpdateActions();
    // The window list after the four arrangement commands, rebuilt on each opening.
    void BuildWindowMenu();
    // Asks every image window in child order, then stores the placement and the settings.
    bool FormCloseQuery();
    // After the options dialog was confirmed: the toggles and every window's background.
    void ApplyOptions();

    // Action handlers; a shared handler reads the Tag of the action that fired.
    void actSaveAsExecute(TAction* sender);
    void actSaveClipBoardExecute(TAction* sender);
    void actScreenCaptureExecute(TAction* sender);
    void actWindowCaptureExecute(TAction* sender);
    void actBorderExecute(TAction* sender);
    void actAutoSnapExecute(TAction* sender);
    void actNewWindowExecute(TAction* sender);
    void actMouseCaptureExecute(TAction* sender);
    void actNoWaitExecute(TAction* sender);
    void actShowHintExecute(TAction* sender);

    // Menu handlers.
    void mnuWindowClick();
    void mnuExitClick();
    void mnuOptionClick();
    void mnuTileHorizontalClick();
    void mnuTileVerticalClick();
    void mnuCascadeClick();
    void mnuArrangeIconClick();
    void mnuContentsClick();
    void mnuSearchforHelpOnClick();
    void mnuAboutClick();

    TAction *actSaveAs, *actFull, *actActiveWindow, *actWindow, *actBorder, *actNewWindow,
        *actControl, *actMouseCapture, *actNoWait, *actShowHint, *actAutoSnap, *actSaveClip1,
        *actSaveClip2, *actSaveClip3, *actSaveClip4;
    QAction *mnuExit, *mnuOption, *mnuTileHorizontal, *mnuTileVertical, *mnuCascade,
        *mnuArrangeIcon, *mnuVar, *mnuContents, *mnuSearchforHelpOn, *mnuAbout;
    QMenu* mnuWindow;
    QToolBar* ToolBar1;
    QMdiArea* mdiArea;
    TAboutDlg* AboutDlg;
    THelpWindow* HelpWindow();
    int UntitledCount = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void ForceForeground();
    void createActions();
    // Greys out the capture commands the desktop cannot carry out; their hint says why.
    void disableUnavailableCaptures();
    void createMenus();
    void createToolBar();
    void createWindowShortcuts();
    void setUpAboutDlg();
    void restorePlacement();
    void storePlacement();
    bool isNormalState() const;
    void syncToggles();
    void subWindowActivated(QMdiSubWindow* window);
    void moveToFront(TfrmDisp* disp);
    void tile(Qt::Orientation direction);
    void scheduleUpdate();

    QList<QPointer<TfrmDisp>> childOrder_;
    QPointer<THelpWindow> helpWindow_;
    bool updatePending_ = false;
    bool restoring_ = false;
    QRect normalBounds_;  // the last bounds while neither maximized nor minimized
};

}  // namespace glimmo
