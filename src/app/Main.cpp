#include "app/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "app/HelpWindow.h"
#include "app/Icons.h"
#include "app/MainLogic.h"
#include "app/SaveProgressBar.h"
#include "controls/AboutDlg.h"
#include "controls/FailureText.h"
#include "controls/MessageDlg.h"
#include "document/Disp.h"
#include "settings/Config.h"
#include "settings/Data.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), mdiArea(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Glimmo"));
    setWindowIcon(FrameIcon());
    move(DesignedFrameBounds.topLeft());  // the outer frame's corner, like a stored placement
    resize(DesignedFrameBounds.size());
    const TColor workspace = ColorToRGB(clSystemColor | 12);  // clAppWorkSpace
    mdiArea->setBackground(
        QColor(GetRValue(workspace), GetGValue(workspace), GetBValue(workspace)));
    setCentralWidget(mdiArea);
    statusBar()->setSizeGripEnabled(true);
    InstallSaveProgressBar(*statusBar());
    createActions();
    createMenus();
    createToolBar();
    createWindowShortcuts();
    AboutDlg = new TAboutDlg(this);
    setUpAboutDlg();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::subWindowActivated);
    qApp->installEventFilter(this);  // presses into image windows, see eventFilter
    FormCreate();
    UpdateActions();
    disableUnavailableCaptures();
}

TfrmMain::~TfrmMain() {
    if (helpWindow_) delete helpWindow_.data();
}

void TfrmMain::FormCreate() {
    const QStringList problems = LoadSettings();
    restorePlacement();
    syncToggles();
    if (!problems.isEmpty())
        ShowErrorMessage(this,
                         QStringLiteral("保存されている設定のうち、次の値を読み込めませんでした。"
                                        "これらは既定値になります：\n") +
                             problems.join('\n'));
}

void TfrmMain::restorePlacement() {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(Settings.Left, Settings.Top));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : DesignedFrameBounds;
    const TPlacement placement = PlacementFromSettings(Settings, workArea);
    if (placement.bounds) {
        move(placement.bounds->topLeft());
        resize(placement.bounds->size());
    }
    setWindowState(placement.state);
}

void TfrmMain::storePlacement() {
    Settings.WindowState = WindowStateOf(windowState());
    // Maximized or minimized, the frame keeps the bounds it had before, so that the next
    // start can restore them (a maximized frame's own corner may even read -1,-1).
    const QRect bounds =
        isNormalState() || !normalBounds_.isValid() ? QRect(pos(), size()) : normalBounds_;
    Settings.Left = bounds.x();
    Settings.Top = bounds.y();
    Settings.Width = bounds.width();
    Settings.Height = bounds.height();
}

bool TfrmMain::isNormalState() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void TfrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (isNormalState()) normalBounds_ = QRect(pos(), size());
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isNormalState()) normalBounds_ = QRect(pos(), size());
}

void TfrmMain::syncToggles() {
    actMouseCapture->setChecked(Settings.MouseCapture);
    actNoWait->setChecked(Settings.NoWait);
    actShowHint->setChecked(Settings.ShowHint);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmMain::FormShow() {
    ForceForeground();
}

void TfrmMain::ForceForeground() {
    // Started from a launcher or shown again after a capture: come to the front. Under
    // X11 this asks the window manager through _NET_ACTIVE_WINDOW.
    raise();
    activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    event->ignore();  // until every window and the save have agreed
    if (!FormCloseQuery()) return;
    // The help window has no parent; left open it would keep the program running.
    if (helpWindow_) helpWindow_->close();
    event->accept();
}

namespace {

// A settings file that cannot be written must not keep the program from ending: the user
// learns which file and why, and chooses. The captures were asked about before.
bool endWithoutSettings(QWidget* parent, const std::string& detail) {
    const QString sentence =
        QStringLiteral(
            "設定をファイル %1 に保存できませんでした。\n"
            "設定を保存せずに終了しますか？（「いいえ」で Glimmo は開いたままになります。"
            "設定フォルダーに書き込めるようにしてから、もう一度終了してください。）")
            .arg(SettingsFilePath());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Glimmo"), FailureText(sentence, detail),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunMessageBox(box) == QMessageBox::Yes;
}

}  // namespace

bool TfrmMain::FormCloseQuery() {
    for (TfrmDisp* disp : DispWindows())
        if (!disp->FormCloseQuery()) return false;
    storePlacement();
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        return endWithoutSettings(this, error.what());
    }
    return true;
}

QList<TfrmDisp*> TfrmMain::DispWindows() const {
    QList<TfrmDisp*> windows;
    for (const auto& disp : childOrder_)
        if (disp) windows << disp.data();
    return windows;
}

TfrmDisp* TfrmMain::ActiveDisp() const {
    const auto windows = DispWindows();
    return windows.isEmpty() ? nullptr : windows.front();
}

namespace {

bool holdsPicture(const TfrmDisp* disp) {
    return disp != nullptr && disp->Tag() != CaptureSaved && !disp->imgDisp->Picture().Empty();
}

}  // namespace

TfrmDisp* TfrmMain::CaptureToUse() const {
    TfrmDisp* disp = ActiveDisp();
    if (disp == nullptr || disp->Tag() == CaptureSaved) return nullptr;
    if (!holdsPicture(disp))
        throw EFailureReport(
            QStringLiteral("このウィンドウには画像がありません。"
                           "先にキャプチャーしてから、保存またはコピーしてください。"),
            {});
    return disp;
}

void TfrmMain::subWindowActivated(QMdiSubWindow* window) {
    scheduleUpdate();
    // While the frame is inactive or coming back, Qt re-activates its children one after
    // the other: that is no choice of the user's, and the child order stays.
    if (restoring_ || !isActiveWindow()) return;
    if (auto* disp = qobject_cast<TfrmDisp*>(window)) moveToFront(disp);
}

void TfrmMain::moveToFront(TfrmDisp* disp) {
    childOrder_.removeAll(disp);
    childOrder_.prepend(disp);
}

// A press into an image window is the user's choice, also while the frame is inactive and
// about to bring back its own order: that window goes to the front first.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        for (QWidget* widget = static_cast<QWidget*>(watched); widget != nullptr;
             widget = widget->parentWidget()) {
            auto* disp = qobject_cast<TfrmDisp*>(widget);
            if (disp != nullptr && childOrder_.contains(disp)) {
                moveToFront(disp);
                scheduleUpdate();
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        restoring_ = true;
        return;
    }
    QTimer::singleShot(0, this, [this] {
        // Run late, after the frame went inactive again: that deactivation rules.
        if (!isActiveWindow()) return;
        restoring_ = false;
        if (TfrmDisp* front = ActiveDisp()) mdiArea->setActiveSubWindow(front);
    });
}

void TfrmMain::ActivateDisp(TfrmDisp* disp) {
    if (disp->isMinimized()) disp->showNormal();
    disp->show();
    moveToFront(disp);  // also while the frame itself is hidden or inactive
    scheduleUpdate();
    mdiArea->setActiveSubWindow(disp);
}

TfrmDisp* TfrmMain::NewWindow() {
    const QList<TfrmDisp*> windows = DispWindows();
    QList<int> tags;
    for (const TfrmDisp* disp : windows) tags << disp->Tag();
    if (const int reuse = FindReusableWindow(tags); reuse >= 0) {
        ActivateDisp(windows[reuse]);
        return windows[reuse];
    }
    auto* disp = new TfrmDisp;
    disp->setWindowTitle(QStringLiteral("無題") + QString::number(++UntitledCount));
    mdiArea->addSubWindow(disp);
    connect(disp, &TfrmDisp::TagChanged, this, &TfrmMain::scheduleUpdate);
    connect(disp, &QObject::destroyed, this, &TfrmMain::scheduleUpdate);
    ActivateDisp(disp);
    return disp;
}

void TfrmMain::scheduleUpdate() {
    // Like an idle-time update: once, after the events that changed things.
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        UpdateActions();
    });
}

void TfrmMain::UpdateActions() {
    const bool enabled = holdsPicture(ActiveDisp());
    for (TAction* action : {actSaveAs, actSaveClip1, actSaveClip2, actSaveClip3, actSaveClip4})
        action->setEnabled(enabled);
}

void TfrmMain::actNewWindowExecute(TAction*) {
    NewWindow();
}

// The save-as and the four copy commands hand the active image window's capture to its
// save pipeline or its clipboard copy (at the depth the copy command carries in its Tag).
// A failure reaches the error box as for every command; the window stays open.
void TfrmMain::actSaveAsExecute(TAction*) {
    if (TfrmDisp* disp = CaptureToUse()) disp->SaveImage();
}
void TfrmMain::actSaveClipBoardExecute(TAction* sender) {
    TfrmDisp* disp = CaptureToUse();
    if (disp == nullptr) return;
    try {
        disp->CopyToClipboard(sender->Tag());
    } catch (const std::exception& error) {
        throw EFailureReport(QStringLiteral("画像をクリップボードにコピーできませんでした。"
                                            "クリップボードは空のままです。別の色数でコピーするか、"
                                            "名前を付けて保存してください。"),
                             error.what());
    }
}

// Qt has already inverted the check mark of a toggle when its handler runs.
void TfrmMain::actMouseCaptureExecute(TAction* sender) {
    Settings.MouseCapture = sender->isChecked();
}
void TfrmMain::actNoWaitExecute(TAction* sender) {
    Settings.NoWait = sender->isChecked();
}
void TfrmMain::actShowHintExecute(TAction* sender) {
    Settings.ShowHint = sender->isChecked();
}

void TfrmMain::mnuOptionClick() {
    if (ExecuteConfig(this, false)) ApplyOptions();
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::ApplyOptions() {
    syncToggles();
    for (TfrmDisp* disp : DispWindows())
        if (disp->BkColor() != Settings.BkColor) disp->SetBkColor(Settings.BkColor);
}

}  // namespace glimmo
