/*
 * Qt side of the numeric field: key, focus and mouse events become NValEntry calls, and refresh
 * copies the entry's text and sign colour back into the line edit. Keys the entry knows go to
 * KeyDown, and printable characters go one at a time to TypeChar. apply turns each Outcome into a
 * Qt action. Text only changes through refresh; its setText fires textChanged, which marks the
 * edit modified and emits OnChange.
 */
#include "controls/NValEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <optional>

namespace glimmo {

namespace {

// Right and End are not mapped here; keyPressEvent hands them to QLineEdit so they still move the
// cursor.
std::optional<NValEntry::Key> entryKey(int key) {
    using Key = NValEntry::Key;
    switch (key) {
        case Qt::Key_Backspace:
            return Key::Backspace;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Home:
            return Key::Home;
        case Qt::Key_Delete:
            return Key::Delete;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Up:
            return Key::Up;
        case Qt::Key_Down:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

TNValEdit::TNValEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAcceptDrops(false);
    // Digits come from the keyboard as they are; a composing input method would bypass
    // the entry rules.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Both colours start equal, so SetFontColor carries the minus colour along until SetMinusColor
    // sets it apart.
    plusColor_ = minusColor_ = palette().color(QPalette::Text);
    connect(this, &QLineEdit::textChanged, this, [this] {
        setModified(true);
        emit OnChange();
    });
    refresh();
}

void TNValEdit::SetValue(long double value) {
    entry_.SetValue(value);
    refresh();
}

void TNValEdit::SetText(const QString& text) {
    entry_.SetText(text);
    refresh();
}

void TNValEdit::SetMinusColor(const QColor& color) {
    minusColor_ = color;
    refresh();
}

void TNValEdit::SetFontColor(const QColor& color) {
    // Example: with both colours black, setting blue makes both blue; once red was set as the
    // minus colour, a later blue font colour leaves the minus colour red.
    if (minusColor_ == plusColor_) minusColor_ = color;
    plusColor_ = color;
    refresh();
}

void TNValEdit::refresh() {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, entry_.ShowsNegative() ? minusColor_ : plusColor_);
    setPalette(colours);
    // The text is set only when it differs, so OnChange fires only on real changes; end(false)
    // then puts the cursor at the right, where digits enter.
    if (text() != entry_.Text()) QLineEdit::setText(entry_.Text());
    end(false);
}

void TNValEdit::apply(NValEntry::Outcome outcome, QKeyEvent* event) {
    using Outcome = NValEntry::Outcome;
    // The event is accepted first; PassOn ignores it again so the parent gets Enter or Escape.
    event->accept();
    switch (outcome) {
        case Outcome::Done:
            break;
        case Outcome::Refused:
            QApplication::beep();
            break;
        case Outcome::PassOn:
            event->ignore();
            break;
        // Focus, select-all and step outcomes return before refresh; Done, Refused and PassOn fall
        // through to show the entry's current text.
        case Outcome::SelectAll:
            selectAll();
            return;
        case Outcome::FocusNext:
            focusNextPrevChild(true);
            return;
        case Outcome::FocusPrevious:
            focusNextPrevChild(false);
            return;
        case Outcome::StepUp:
            StepUp();
            return;
        case Outcome::StepDown:
            StepDown();
            return;
    }
    refresh();
}

void TNValEdit::keyPressEvent(QKeyEvent* event) {
    // The entry follows QLineEdit's read-only flag as it stands at each key press.
    entry_.SetReadOnly(isReadOnly());
    if (editShortcut(event)) return;
    if (const auto key = entryKey(event->key())) {
        apply(entry_.KeyDown(*key, hasSelectedText()), event);
        // NOLINTNEXTLINE(bugprone-branch-clone): a shortcut's text must not count as typed
    } else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();  // a shortcut or mnemonic of the dialog, never a typed character
    } else if (!event->text().isEmpty()) {
        // Every character is the entry's: nothing reaches the edit's own text handling.
        for (QChar typed : event->text()) apply(entry_.TypeChar(typed, hasSelectedText()), event);
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_End) {
        // Cursor moves to the right stay with QLineEdit; every other key without text is left to
        // the parent.
        QLineEdit::keyPressEvent(event);
    } else {
        event->ignore();
    }
}

void TNValEdit::focusInEvent(QFocusEvent* event) {
    entry_.FocusIn();
    QLineEdit::focusInEvent(event);
    // Keyboard focus selects everything, so the next digit replaces the whole number; a mouse
    // click keeps the cursor where it landed.
    if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void TNValEdit::focusOutEvent(QFocusEvent* event) {
    // Reformats the value before QLineEdit's own handling, e.g. a typed "12." is shown as "12".
    entry_.FocusOut();
    refresh();
    QLineEdit::focusOutEvent(event);
}

void TNValEdit::mousePressEvent(QMouseEvent* event) {
    // The X11 selection paste of the middle button would put text past the entry rules.
    if (event->button() == Qt::MiddleButton) return event->accept();
    afterDoubleClick_ = false;
    QLineEdit::mousePressEvent(event);
}

void TNValEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    afterDoubleClick_ = true;
    QLineEdit::mouseDoubleClickEvent(event);
}

void TNValEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) return event->accept();
    QLineEdit::mouseReleaseEvent(event);
    const bool wholeTextSelected = hasSelectedText() && selectedText() == text();
    // After a plain click the cursor goes back to the end, since digits only enter at the right; a
    // double-click selection or a whole-text selection is kept.
    if (!afterDoubleClick_ && !wholeTextSelected) end(false);
}

// Input-method events are dropped as well, on top of the attribute turned off in the constructor.
void TNValEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

}  // namespace glimmo
