// TOpenDialogBtn / TSaveDialogBtn: Qt's own (non-native) file dialog with one extra push
// button "オプション" placed under the dialog's Cancel button. Pressing it fires OnClick
// while the file dialog stays open, and OnClick can read the file type chosen at that moment.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;
class QFileDialog;
class QPushButton;
class QWidget;

namespace glimmo {

// The file dialog's options, as a set of bits.
enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,  // ask before replacing an existing file (save variant)
    ofHideReadOnly = 1u << 1,     // no read-only check box
    ofPathMustExist = 1u << 2,    // only existing folders are accepted
    ofEnableSizing = 1u << 3,     // the dialog can be resized
    ofOldStyleDialog = 1u << 4,   // the plain dialog, without the extra button
};
using TOpenOptions = unsigned;

class TOpenDialogBtn;

// Runs the fully prepared dialog modally and returns its result (QDialog::Accepted or
// Rejected). Tests install a runner that fills in the dialog instead of waiting for a user.
using TFileDialogRunner = std::function<int(QFileDialog& dialog, TOpenDialogBtn& owner)>;
// An empty runner restores the real modal dialog.
void SetFileDialogRunner(TFileDialogRunner runner);

class TOpenDialogBtn : public QObject {
    Q_OBJECT
  public:
    explicit TOpenDialogBtn(QWidget* owner);
    ~TOpenDialogBtn() override;

    // Before Execute: the proposed name. After a confirmed Execute: the chosen file's full
    // path, exactly as confirmed (no extension is added by the dialog).
    QString FileName;
    // The folder the dialog starts in.
    QString InitialDir;
    // "description|pattern|description|pattern|...", patterns within an entry separated by
    // ';' (as "*.JPG;*.JPEG"). Patterns match upper and lower case alike.
    QString Filter;
    // 1-based. Before Execute: the entry shown first. After a confirmed Execute: the entry
    // chosen. Entries with the same pattern are still told apart.
    int FilterIndex = 1;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    // Shows the dialog modally; true when the user confirmed a file name.
    bool Execute();

    // The entry chosen at this moment while the dialog is open; FilterIndex otherwise.
    int CurrentFilterIndex() const;
    // The dialog while Execute runs, null otherwise.
    QFileDialog* Dialog() const { return dialog_; }
    // The extra button while Execute runs, null otherwise (or with ofOldStyleDialog).
    QPushButton* OptionButton() const { return optionButton_; }

    // Fired on every press of the extra button, with the dialog still open; unset: nothing.
    std::function<void(TOpenDialogBtn& sender)> OnClick;

  protected:
    virtual bool isSaveDialog() const { return false; }

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void addOptionButton();
    void placeOptionButton();
    void forgetDialog();

    QWidget* owner_;
    QFileDialog* dialog_ = nullptr;
    QPushButton* optionButton_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QWidget* cancelButton_ = nullptr;
    QWidget* buttonBox_ = nullptr;
    // The dialog's name filters, one per entry of Filter, and the texts it shows for them.
    QStringList nameFilters_;
    QStringList shownFilters_;
};

class TSaveDialogBtn : public TOpenDialogBtn {
    Q_OBJECT
  public:
    using TOpenDialogBtn::TOpenDialogBtn;

  protected:
    bool isSaveDialog() const override { return true; }
};

}  // namespace glimmo
