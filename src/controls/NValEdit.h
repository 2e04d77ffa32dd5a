// TNValEdit: a right-aligned number field. Keys, clipboard and focus go to its NValEntry,
// which owns the number and the text; the edit shows that text in the plus or minus colour.
#pragma once

#include <QColor>
#include <QLineEdit>

#include "controls/NValEntry.h"

namespace glimmo {

class TNValEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TNValEdit(QWidget* parent = nullptr);

    long double Value() const { return entry_.Value(); }
    void SetValue(long double value);
    // Text set from outside is read as a number.
    void SetText(const QString& text);
    const NValEntry& Entry() const { return entry_; }
    // Changes properties of the entry (MaxDigits, FixDecimal, ...) and shows the result.
    template <class Change>
    void Configure(Change change) {
        change(entry_);
        refresh();
    }

    QColor MinusColor() const { return minusColor_; }
    void SetMinusColor(const QColor& color);
    QColor PlusColor() const { return plusColor_; }
    // The font colour set from outside; the minus colour follows it while they are equal.
    void SetFontColor(const QColor& color);

    // The operations behind the keys and the context menu, reachable without events.
    void PasteFromClipboard();
    void CutToClipboard();
    void ClearSelection();
    void UndoLast();

  signals:
    // The text changed (the edit is then marked modified).
    void OnChange();

  protected:
    // One spin step; a plain field has none.
    virtual void StepUp() {}
    virtual void StepDown() {}

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    void refresh();

  private:
    bool editShortcut(QKeyEvent* event);
    void apply(NValEntry::Outcome outcome, QKeyEvent* event);

    NValEntry entry_;
    QColor plusColor_;
    QColor minusColor_;
    bool afterDoubleClick_ = false;
};

}  // namespace glimmo
