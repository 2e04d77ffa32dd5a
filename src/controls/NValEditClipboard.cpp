// The clipboard, undo and the context menu of the numeric field: each goes through the
// entry, so pasted text is parsed and never reaches the field as it is.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "controls/NValEdit.h"

namespace glimmo {

void TNValEdit::PasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard with no text pastes an empty string, which parses as 0 and empties the field;
    // the previous value stays available to UndoLast.
    entry_.Paste(data && data->hasText() ? data->text() : QString());
    refresh();
}

void TNValEdit::CutToClipboard() {
    // QLineEdit::copy places the selected shown text on the clipboard, separators and sign
    // included; the entry then clears the whole value, not only the selected part.
    if (hasSelectedText()) copy();
    ClearSelection();
}

void TNValEdit::ClearSelection() {
    entry_.Cleared();
    refresh();
}

void TNValEdit::UndoLast() {
    entry_.Undo();
    refresh();
}

bool TNValEdit::editShortcut(QKeyEvent* event) {
    // Copy works even in a read-only field; returning false for every other case lets
    // keyPressEvent treat the key like any other key.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        // NOLINTNEXTLINE(bugprone-branch-clone): a read-only edit copies but never changes
    } else if (isReadOnly()) {
        return false;
    } else if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        CutToClipboard();
    } else if (event->matches(QKeySequence::Undo)) {
        UndoLast();
    } else {
        return false;
    }
    event->accept();
    return true;
}

void TNValEdit::contextMenuEvent(QContextMenuEvent* event) {
    const bool editable = !isReadOnly();
    const bool selection = hasSelectedText();
    QMenu menu(this);
    // Undo is enabled whenever the field is editable, because the entry always holds one undo
    // value.
    menu.addAction(QStringLiteral("元に戻す(&U)"), this, &TNValEdit::UndoLast)
        ->setEnabled(editable);
    menu.addSeparator();
    menu.addAction(QStringLiteral("切り取り(&T)"), this, &TNValEdit::CutToClipboard)
        ->setEnabled(editable && selection);
    menu.addAction(QStringLiteral("コピー(&C)"), this, &QLineEdit::copy)->setEnabled(selection);
    menu.addAction(QStringLiteral("貼り付け(&P)"), this, &TNValEdit::PasteFromClipboard)
        ->setEnabled(editable);
    menu.addAction(QStringLiteral("削除(&D)"), this, &TNValEdit::ClearSelection)
        ->setEnabled(editable && selection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("すべて選択(&A)"), this, &QLineEdit::selectAll);
    // Blocks until an action is chosen or the menu closes; the menu lives on the stack and is gone
    // when this returns.
    menu.exec(event->globalPos());
}

}  // namespace glimmo
