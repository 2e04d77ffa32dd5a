// The entry logic of the numeric field: a pocket-calculator way of building a number from
// keys (digits enter at the right, "-" flips the sign), the limits of the digit count, the
// display rule and the parsing of pasted text. No widget: the edit forwards keys to it.
#pragma once

#include <QChar>
#include <QString>

namespace glimmo {

class NValEntry {
  public:
    enum class Key { Backspace, Left, Home, Delete, Escape, Enter, Up, Down };
    // What the edit has to do after a key: nothing more, beep, let the dialog have the key,
    // or act on the focus, the selection or the spin value.
    enum class Outcome {
        Done,
        Refused,
        PassOn,
        SelectAll,
        FocusNext,
        FocusPrevious,
        StepUp,
        StepDown
    };

    long double Value() const { return value_; }
    void SetValue(long double value);
    // Parses text as a paste would and takes its number.
    void SetText(const QString& text);
    // The field's text, with sign, separators and leading character.
    const QString& Text() const { return text_; }
    // Shown in the minus colour.
    bool ShowsNegative() const { return negative_ || value_ < 0; }
    long double SavedValue() const { return savedValue_; }

    Outcome TypeChar(QChar typed, bool hasSelection);
    Outcome KeyDown(Key key, bool hasSelection);
    void FocusIn();
    void FocusOut();
    void Paste(const QString& clipboardText);
    // After the edit removed the selection (cut, clear).
    void Cleared();
    // One level, like an edit control: undoes the last paste or cut, and undoes the undo.
    void Undo();

    int MaxDigits() const { return maxDigits_; }
    void SetMaxDigits(int digits);
    int FixDecimal() const { return fixDecimal_; }
    void SetFixDecimal(int decimals);
    bool PrmtNegative() const { return prmtNegative_; }
    void SetPrmtNegative(bool permitted);
    bool PutAComma() const { return putAComma_; }
    void SetPutAComma(bool on);
    QChar LeadingChar() const { return leadingChar_; }
    void SetLeadingChar(QChar sign);
    bool ZeroDisplay() const { return zeroDisplay_; }
    void SetZeroDisplay(bool on);
    bool DelAllClear() const { return delAllClear_; }
    void SetDelAllClear(bool on) { delAllClear_ = on; }
    bool EnterNext() const { return enterNext_; }
    void SetEnterNext(bool on) { enterNext_ = on; }
    bool ArrowNext() const { return arrowNext_; }
    void SetArrowNext(bool on) { arrowNext_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

  private:
    long double largest() const;
    long double smallest() const;
    bool typeDigit(int digit);
    bool typePoint();
    bool typeMinus();
    void backspace();
    void takeTypedText(const QString& number);
    void rememberForUndo();
    void show();

    long double value_ = 0;
    long double savedValue_ = 0;
    long double undoValue_ = 0;
    QString text_;
    QString number_;  // the digits and point of text_, nothing else
    int digitCount_ = 0;
    int decimalCount_ = 0;
    bool pointTyped_ = false;
    bool negative_ = false;

    int maxDigits_ = 9;
    int fixDecimal_ = -1;
    bool prmtNegative_ = true;
    bool putAComma_ = true;
    QChar leadingChar_ = QLatin1Char(' ');
    bool zeroDisplay_ = false;
    bool delAllClear_ = false;
    bool enterNext_ = false;
    bool arrowNext_ = false;
    bool readOnly_ = false;
};

}  // namespace glimmo
