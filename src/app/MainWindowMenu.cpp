// The window menu and the arrangement of the image windows.
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <algorithm>
#include <functional>

#include "app/Main.h"
#include "app/MainLogic.h"
#include "controls/MessageDlg.h"
#include "document/Disp.h"

namespace glimmo {

namespace {
constexpr int FixedWindowMenuItems = 5;  // four arrangement commands and mnuVar
}

void TfrmMain::createWindowShortcuts() {
    // The keys of MDI programs: Ctrl+F4 closes the active image window (with its close
    // question), Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous one.
    const auto add = [this](const QList<QKeySequence>& keys, std::function<void()> command) {
        auto* shortcut = new QAction(this);
        shortcut->setShortcuts(keys);
        shortcut->setShortcutContext(Qt::WindowShortcut);
        addAction(shortcut);
        connect(shortcut, &QAction::triggered, this,
                [this, command] { RunReported(this, command); });
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] {
        if (TfrmDisp* disp = ActiveDisp()) disp->close();
    });
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [this] { mdiArea->activateNextSubWindow(); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [this] { mdiArea->activatePreviousSubWindow(); });
}

void TfrmMain::mnuWindowClick() {
    BuildWindowMenu();
}

void TfrmMain::BuildWindowMenu() {
    const QList<QAction*> items = mnuWindow->actions();
    for (qsizetype i = FixedWindowMenuItems; i < items.size(); ++i) {
        mnuWindow->removeAction(items[i]);
        delete items[i];
    }
    const QList<TfrmDisp*> windows = DispWindows();
    mnuVar->setVisible(!windows.isEmpty());
    QStringList captions;
    for (const TfrmDisp* disp : windows) captions << disp->windowTitle();
    const QStringList texts = WindowMenuCaptions(captions);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QAction* item = mnuWindow->addAction(texts[i]);
        item->setData(static_cast<int>(i));  // the Tag: a position in the child order
        connect(item, &QAction::triggered, this, [this, i] {
            const QList<TfrmDisp*> current = DispWindows();
            if (i < current.size()) ActivateDisp(current[i]);
        });
    }
}

namespace {

// The windows that are not minimized, in child order.
QList<QMdiSubWindow*> restoredWindows(const QList<TfrmDisp*>& windows) {
    QList<QMdiSubWindow*> shown;
    for (TfrmDisp* disp : windows)
        if (!disp->isMinimized()) shown << disp;
    return shown;
}

// Later windows end above earlier ones.
void place(const QList<QMdiSubWindow*>& windows, const QList<QRect>& rects) {
    for (qsizetype i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
        windows[i]->raise();
    }
}

}  // namespace

void TfrmMain::tile(Qt::Orientation direction) {
    const QList<QMdiSubWindow*> shown = restoredWindows(DispWindows());
    place(shown, TileRects(mdiArea->viewport()->rect(), shown.size(), direction));
}

void TfrmMain::mnuTileHorizontalClick() {
    tile(Qt::Vertical);
}
void TfrmMain::mnuTileVerticalClick() {
    tile(Qt::Horizontal);
}

void TfrmMain::mnuCascadeClick() {
    // The active window comes last: on top, one step further than the rest.
    QList<QMdiSubWindow*> shown = restoredWindows(DispWindows());
    std::reverse(shown.begin(), shown.end());
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    place(shown, CascadeRects(mdiArea->viewport()->rect(), shown.size(), step));
}

void TfrmMain::mnuArrangeIconClick() {
    // Minimized windows line up along the bottom edge, left to right, in child order.
    const QRect area = mdiArea->viewport()->rect();
    int left = area.left();
    int bottom = area.bottom() + 1;
    for (TfrmDisp* disp : DispWindows()) {
        if (!disp->isMinimized()) continue;
        const QSize size = disp->size();
        if (left > area.left() && left + size.width() > area.right()) {
            left = area.left();
            bottom -= size.height();
        }
        disp->move(left, bottom - size.height());
        left += size.width();
    }
}

}  // namespace glimmo
