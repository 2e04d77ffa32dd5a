// The frame's commands: the fifteen actions, the six menus and the tool bar.
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

#include "app/Icons.h"
#include "app/Main.h"
#include "controls/MessageDlg.h"

namespace glimmo {
namespace {

using THandler = void (TfrmMain::*)(TAction*);

// One row per frame command. field names the TfrmMain member that receives the created action, and
// image is the index handed to MenuImage. tag is what shared handlers read: 0 or 1 chooses the
// screen or window capture variant, and 1, 4, 8 or 24 is the copy depth. onExecute is the handler
// the action's trigger calls with the action itself.
struct TActionSpec {
    TAction* TfrmMain::*field;
    const char* name;
    const char* caption;
    const char* hint;
    const char* category;
    int image;
    QKeyCombination shortcut;
    int tag;
    THandler onExecute;
};

// A default-constructed key combination that marks a row without a shortcut; createActions
// compares against it so such actions get no key sequence at all.
const QKeyCombination NoShortcut{};

// Fifteen rows, one for each TAction field; createActions fills the fields in this order. Only
// save-as (Ctrl+S) and the full-colour copy (Ctrl+C) carry shortcuts. The four copy rows share
// image 17 and one handler and differ only in their tag; their hints are empty, so they show no
// status tip or tooltip.
const TActionSpec ActionSpecs[] = {
    {&TfrmMain::actSaveAs, "actSaveAs", "名前を付けて保存(&A)...", "ｷｬﾌﾟﾁｬｰした画像を保存します",
     "ファイル", 2, Qt::CTRL | Qt::Key_S, 0, &TfrmMain::actSaveAsExecute},
    {&TfrmMain::actFull, "actFull", "フルスクリーン(&F)", "ﾌﾙｽｸﾘｰﾝをｷｬﾌﾟﾁｬｰします", "キャプチャ", 3,
     NoShortcut, 0, &TfrmMain::actScreenCaptureExecute},
    {&TfrmMain::actActiveWindow, "actActiveWindow", "アクティブウィンドウ(&A)",
     "最前面のｱｸﾃｨﾌﾞｳｨﾝﾄﾞｳをｷｬﾌﾟﾁｬｰします", "キャプチャ", 4, NoShortcut, 1,
     &TfrmMain::actScreenCaptureExecute},
    {&TfrmMain::actWindow, "actWindow", "ウィンドウ(&W)", "指定したｳｨﾝﾄﾞｳのみをｷｬﾌﾟﾁｬｰします",
     "キャプチャ", 11, NoShortcut, 0, &TfrmMain::actWindowCaptureExecute},
    {&TfrmMain::actBorder, "actBorder", "領域選択(&B)", "選択した領域をｷｬﾌﾟﾁｬｰします", "キャプチャ",
     5, NoShortcut, 0, &TfrmMain::actBorderExecute},
    {&TfrmMain::actNewWindow, "actNewWindow", "新規ウィンドウ(&N)", "新しいｳｨﾝﾄﾞｳを開きます",
     "ファイル", 6, NoShortcut, 0, &TfrmMain::actNewWindowExecute},
    {&TfrmMain::actControl, "actControl", "コントロール(&C)",
     "指定したｺﾝﾄﾛｰﾙの領域のみをｷｬﾌﾟﾁｬｰします", "キャプチャ", 12, NoShortcut, 1,
     &TfrmMain::actWindowCaptureExecute},
    {&TfrmMain::actMouseCapture, "actMouseCapture", "マウスもキャプチャーする(&C)",
     "ﾏｳｽｶｰｿﾙもｷｬﾌﾟﾁｬｰします", "ツール", 13, NoShortcut, 0, &TfrmMain::actMouseCaptureExecute},
    {&TfrmMain::actNoWait, "actNoWait", "一時的にウェイトを無効にする(&U)",
     "一時的にｳｪｲﾄを無効にします", "ツール", 14, NoShortcut, 0, &TfrmMain::actNoWaitExecute},
    {&TfrmMain::actShowHint, "actShowHint", "ヒントの表示(&H)",
     "ｺﾝﾄﾛｰﾙやｳｨﾝﾄﾞｳの選択時、ﾋﾝﾄを表示します", "ツール", 15, NoShortcut, 0,
     &TfrmMain::actShowHintExecute},
    {&TfrmMain::actAutoSnap, "actAutoSnap", "連写(&S)", "ﾃﾞｽｸﾄｯﾌﾟを連続でｷｬﾌﾟﾁｬｰします",
     "キャプチャ", 16, NoShortcut, 0, &TfrmMain::actAutoSnapExecute},
    {&TfrmMain::actSaveClip1, "actSaveClip1", "コピー/白黒(&1)", "", "編集", 17, NoShortcut, 1,
     &TfrmMain::actSaveClipBoardExecute},
    {&TfrmMain::actSaveClip2, "actSaveClip2", "コピー/16色(&4)", "", "編集", 17, NoShortcut, 4,
     &TfrmMain::actSaveClipBoardExecute},
    {&TfrmMain::actSaveClip3, "actSaveClip3", "コピー/256色(&8)", "", "編集", 17, NoShortcut, 8,
     &TfrmMain::actSaveClipBoardExecute},
    {&TfrmMain::actSaveClip4, "actSaveClip4", "コピー/フルカラー(&T)", "", "編集", 17,
     Qt::CTRL | Qt::Key_C, 24, &TfrmMain::actSaveClipBoardExecute},
};

// A plain menu item that is not a TAction and so is not shared with the tool bar. The hint becomes
// only its status tip, and the name lets the item be found by object name.
QAction* addItem(QMenu* menu, const char* name, const char* caption, const char* hint, int image) {
    QAction* item = menu->addAction(MenuImage(image), QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setStatusTip(QString::fromUtf8(hint));
    return item;
}

// A menu item's handler, entered through the error report.
void onClick(TfrmMain* frame, QAction* item, void (TfrmMain::*handler)()) {
    // The handler pointer is captured by value, so one helper serves every plain item. The
    // connection's context is the frame, so the connection ends when the frame is destroyed.
    QObject::connect(item, &QAction::triggered, frame,
                     [frame, handler] { RunReported(frame, [&] { (frame->*handler)(); }); });
}

}  // namespace

// Must run before createMenus, createToolBar, syncToggles and UpdateActions, which all read the
// action fields this fills. Each action's hint serves as both status tip and tooltip. The action
// is passed to its own handler, which is how shared handlers tell their rows apart by Tag.
void TfrmMain::createActions() {
    for (const TActionSpec& spec : ActionSpecs) {
        auto* action = new TAction(MenuImage(spec.image), QString::fromUtf8(spec.caption), this);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setStatusTip(QString::fromUtf8(spec.hint));
        action->setToolTip(QString::fromUtf8(spec.hint));
        action->SetCategory(QString::fromUtf8(spec.category));
        action->SetTag(spec.tag);
        // Rows marked NoShortcut are skipped, so setting an empty sequence never replaces a
        // shortcut the action might otherwise have.
        if (spec.shortcut != NoShortcut) action->setShortcut(QKeySequence(spec.shortcut));
        const THandler handler = spec.onExecute;
        connect(action, &QAction::triggered, this,
                [this, action, handler] { RunReported(this, [&] { (this->*handler)(action); }); });
        // The assignment through the member pointer stores the new action in the field the row
        // names, e.g. actSaveClip4 for the last row.
        this->*spec.field = action;
    }
    // The toggles carry a check mark; Qt inverts it before their handlers run.
    for (TAction* toggle : {actMouseCapture, actNoWait, actShowHint}) toggle->setCheckable(true);
}

// Builds six menus in menu-bar order. TActions are inserted as they are, so their enabled state
// and check marks match the tool bar; the remaining items are plain QActions connected through
// onClick.
void TfrmMain::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addActions({actNewWindow, actSaveAs});
    file->addSeparator();
    mnuExit = addItem(file, "mnuExit", "Glimmoの終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了します", 0);
    onClick(this, mnuExit, &TfrmMain::mnuExitClick);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addActions({actSaveClip1, actSaveClip2, actSaveClip3, actSaveClip4});

    QMenu* capture = menuBar()->addMenu(QStringLiteral("キャプチャ(&C)"));
    capture->addActions({actFull, actActiveWindow, actWindow, actControl, actBorder});
    capture->addSeparator();
    capture->addAction(actAutoSnap);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    mnuOption = addItem(tools, "mnuOption", "環境オプション(&O)...", "各種の設定を変更できます", 7);
    onClick(this, mnuOption, &TfrmMain::mnuOptionClick);
    tools->addSeparator();
    tools->addActions({actMouseCapture, actNoWait, actShowHint});

    // The window menu is kept as a field because each opening (aboutToShow) runs mnuWindowClick,
    // which rebuilds its list of image windows.
    mnuWindow = menuBar()->addMenu(QStringLiteral("ウィンドウ(&W)"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuTileHorizontal = addItem(mnuWindow, "mnuTileHorizontal", "上下に並べて表示(&H)",
                                "子ｳｨﾝﾄﾞｳを縦に並べます", 10);
    mnuTileVertical =
        addItem(mnuWindow, "mnuTileVertical", "左右に並べて表示(&V)", "子ｳｨﾝﾄﾞｳを横に並べます", 9);
    mnuCascade =
        addItem(mnuWindow, "mnuCascade", "重ねて表示(&C)", "子ｳｨﾝﾄﾞｳを重ねて表示します", 8);
    mnuArrangeIcon = addItem(mnuWindow, "mnuArrangeIcon", "アイコンの整列(&A)",
                             "ｱｲｺﾝ化された子ｳｨﾝﾄﾞｳを整列します", -1);
    // The separator is kept and named, so the four arrangement items before it stay apart from the
    // window list that follows.
    mnuVar = mnuWindow->addSeparator();
    mnuVar->setObjectName(QStringLiteral("mnuVar"));
    onClick(this, mnuTileHorizontal, &TfrmMain::mnuTileHorizontalClick);
    onClick(this, mnuTileVertical, &TfrmMain::mnuTileVerticalClick);
    onClick(this, mnuCascade, &TfrmMain::mnuCascadeClick);
    onClick(this, mnuArrangeIcon, &TfrmMain::mnuArrangeIconClick);
    connect(mnuWindow, &QMenu::aboutToShow, this, &TfrmMain::mnuWindowClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuContents = addItem(help, "mnuContents", "目次(&C)", "ﾍﾙﾌﾟの目次を表示", 1);
    mnuSearchforHelpOn =
        addItem(help, "mnuSearchforHelpOn", "トピックの検索(&S)", "ﾍﾙﾌﾟのｷｰﾜｰﾄﾞの表示", -1);
    help->addSeparator();
    mnuAbout = addItem(help, "mnuAbout", "バージョン情報(&A)...", "ﾊﾞｰｼﾞｮﾝ情報の表示", -1);
    onClick(this, mnuContents, &TfrmMain::mnuContentsClick);
    onClick(this, mnuSearchforHelpOn, &TfrmMain::mnuSearchforHelpOnClick);
    onClick(this, mnuAbout, &TfrmMain::mnuAboutClick);
}

// The tool bar is fixed in place and shows icons only. It offers a subset of the actions: file,
// capture and toggle commands, but not the copies or the plain menu items.
void TfrmMain::createToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setContentsMargins(4, 0, 0, 0);
    const QList<QList<TAction*>> groups{
        {actNewWindow, actSaveAs},
        {actFull, actActiveWindow, actWindow, actControl, actBorder, actAutoSnap},
        {actMouseCapture, actNoWait, actShowHint}};
    for (const auto& group : groups) {
        // Comparing addresses with the first group puts a separator before every group except the
        // first, giving three groups with two separators.
        if (&group != &groups.front()) ToolBar1->addSeparator();
        for (TAction* action : group) {
            ToolBar1->addAction(action);
            // Called right after addAction, which has just created the button for this action, so
            // each button gets the same fixed 33×25 size.
            ToolBar1->widgetForAction(action)->setFixedSize(33, 25);
        }
    }
}

}  // namespace glimmo
