#include "controls/DlgBtn.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "controls/DialogFrame.h"
#include "controls/MessageDlg.h"
#include "controls/NameIconProvider.h"

namespace glimmo {
namespace {

// Room around the extra button inside its panel.
constexpr int kPanelBorder = 2;

TFileDialogRunner& runner() {
    static TFileDialogRunner instance;
    return instance;
}

struct TNameFilters {
    QStringList filters;  // what the dialog is given: "description (patterns)"
    QStringList shown;    // what its file type list shows: the description
};

// "description|pattern;pattern|description|pattern|..." as Qt name filters.
TNameFilters toNameFilters(const QString& filter) {
    TNameFilters result;
    if (filter.isEmpty()) return result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& written : parts.value(i + 1).split(u';', Qt::SkipEmptyParts)) {
            if (!written.trimmed().isEmpty()) patterns << written.trimmed();
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // The dialog finds an entry by the text it shows, so equal descriptions would
        // all select the first: an invisible mark keeps each one distinct.
        QString description = parts[i].simplified();
        while (result.shown.contains(description)) description += QChar(0x200B);
        result.shown << description;
        result.filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

// Qt's own dialog would also close on a name in a folder that does not exist, and asks
// before replacing a file in words of its own: the program asks in its own.
class TButtonFileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    bool pathMustExist = false;
    bool confirmOverwrite = false;

  protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (confirmOverwrite && acceptMode() == AcceptSave && !files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (chosen.exists() && !chosen.isDir() &&
                !AskReplaceFile(this, QDir::toNativeSeparators(chosen.filePath())))
                return;
        }
        if (pathMustExist && !files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                QMessageBox box(QMessageBox::Warning, windowTitle(),
                                QDir::toNativeSeparators(chosen.absolutePath()) +
                                    QStringLiteral("\nフォルダが見つかりません。\n"
                                                   "フォルダ名を確認してください。"),
                                QMessageBox::Ok, this);
                RunMessageBox(box);
                return;
            }
        }
        QFileDialog::accept();
    }
};

// Qt's dialog gives a typed name the first pattern's extension whenever another file type
// is chosen ("abc.png" becomes "abc.JPG"). A name keeps the extension it was typed with,
// whatever the type: the name is taken before the choice and put back whenever the dialog
// rewrites it in the same turn of the event loop.
void keepTypedExtension(QFileDialog& dialog) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (types == nullptr || name == nullptr) return;
    auto typed = std::make_shared<QString>();
    QObject::connect(types, &QComboBox::currentIndexChanged, name, [name, typed] {
        *typed = QFileInfo(name->text()).suffix().isEmpty() ? QString() : name->text();
        QTimer::singleShot(0, name, [typed] { typed->clear(); });
    });
    // Qt rewrites the name on the index change and again on the activation that follows.
    QObject::connect(name, &QLineEdit::textChanged, name, [name, typed](const QString& text) {
        if (!typed->isEmpty() && text != *typed) name->setText(*typed);
    });
}

}  // namespace

void SetFileDialogRunner(TFileDialogRunner newRunner) {
    runner() = std::move(newRunner);
}

TOpenDialogBtn::TOpenDialogBtn(QWidget* owner) : QObject(owner), owner_(owner) {}
TOpenDialogBtn::~TOpenDialogBtn() = default;

bool TOpenDialogBtn::Execute() {
    TNameIconProvider icons;  // outlives the dialog and its list's reader thread
    TButtonFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetTitleButtons(dialog, TTitleButtons::CloseOnly);
    // Before the folder is set: the list must never read a file's contents.
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.confirmOverwrite = (Options & ofOverwritePrompt) != 0;
    dialog.setAcceptMode(isSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Patterns match upper and lower case alike: "*.JPG" lists photo.jpg too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setModal(true);
    dialog.setSizeGripEnabled((Options & ofEnableSizing) != 0);
    dialog.pathMustExist = (Options & ofPathMustExist) != 0;

    const TNameFilters filters = toNameFilters(Filter);
    nameFilters_ = filters.filters;
    shownFilters_ = filters.shown;
    if (!nameFilters_.isEmpty()) {
        dialog.setNameFilters(nameFilters_);
        const bool inRange = FilterIndex >= 1 && FilterIndex <= nameFilters_.size();
        dialog.selectNameFilter(nameFilters_[inRange ? FilterIndex - 1 : 0]);
    }
    if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    keepTypedExtension(dialog);

    dialog_ = &dialog;
    if (!(Options & ofOldStyleDialog)) addOptionButton();
    int result = QDialog::Rejected;
    try {
        result = runner() ? runner()(dialog, *this) : dialog.exec();
    } catch (...) {
        forgetDialog();
        throw;
    }
    QToolTip::hideText();

    bool confirmed = false;
    const QStringList files = dialog.selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) {
        FileName = files.first();
        FilterIndex = CurrentFilterIndex();
        confirmed = true;
    }
    forgetDialog();
    return confirmed;
}

int TOpenDialogBtn::CurrentFilterIndex() const {
    if (dialog_ == nullptr) return FilterIndex;
    const QString selected = dialog_->selectedNameFilter();
    qsizetype index = nameFilters_.indexOf(selected);
    if (index < 0) index = shownFilters_.indexOf(selected);
    return index < 0 ? FilterIndex : static_cast<int>(index) + 1;
}

void TOpenDialogBtn::forgetDialog() {
    dialog_ = nullptr;
    optionButton_ = nullptr;
    buttonPanel_ = nullptr;
    cancelButton_ = nullptr;
    buttonBox_ = nullptr;
}

// The button goes on a panel in a row of its own under the dialog's controls, as wide as
// the dialog; inside the panel it follows the Cancel button's column and size.
void TOpenDialogBtn::addOptionButton() {
    auto* box = dialog_->findChild<QDialogButtonBox*>();
    QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
    auto* grid = qobject_cast<QGridLayout*>(dialog_->layout());
    if (cancel == nullptr || grid == nullptr) return;

    buttonPanel_ = new QWidget(dialog_);
    buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
    buttonPanel_->setFixedHeight(cancel->sizeHint().height() + 2 * kPanelBorder);
    grid->addWidget(buttonPanel_, grid->rowCount(), 0, 1, grid->columnCount());

    optionButton_ = new QPushButton(QStringLiteral("オプション"), buttonPanel_);
    optionButton_->setObjectName(QStringLiteral("OptionButton"));
    optionButton_->setAutoDefault(false);
    connect(optionButton_, &QPushButton::clicked, this, [this] {
        if (OnClick) OnClick(*this);
    });

    cancelButton_ = cancel;
    buttonBox_ = box;
    for (QObject* watched : {static_cast<QObject*>(dialog_), static_cast<QObject*>(box),
                             static_cast<QObject*>(cancel), static_cast<QObject*>(buttonPanel_)})
        watched->installEventFilter(this);
    placeOptionButton();
}

bool TOpenDialogBtn::eventFilter(QObject* watched, QEvent* event) {
    const bool placed = watched == dialog_ || watched == buttonBox_ || watched == cancelButton_ ||
                        watched == buttonPanel_;
    if (placed) {
        switch (event->type()) {
            case QEvent::Show:
                if (watched == dialog_ && !(Options & ofEnableSizing))
                    dialog_->setFixedSize(dialog_->size());
                placeOptionButton();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                placeOptionButton();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TOpenDialogBtn::placeOptionButton() {
    if (optionButton_ == nullptr || cancelButton_ == nullptr) return;
    const int panelHeight = cancelButton_->height() + 2 * kPanelBorder;
    if (buttonPanel_->minimumHeight() != panelHeight) buttonPanel_->setFixedHeight(panelHeight);
    const QPoint cancelCorner =
        buttonPanel_->mapFrom(dialog_, cancelButton_->mapTo(dialog_, QPoint(0, 0)));
    optionButton_->setGeometry(cancelCorner.x(), kPanelBorder, cancelButton_->width(),
                               cancelButton_->height());
}

}  // namespace glimmo
