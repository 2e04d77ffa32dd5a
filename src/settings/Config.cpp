/*
 * A settings dialog that copies the global Settings into its controls each time it is shown; only
 * OK copies them back, raising Wait and Quality to their minimums. ExecuteConfig sets FormatOnly
 * and SaveFileType, runs the dialog modally and reports whether OK closed it. In format-only use
 * the Main and Option tabs are hidden and the page for the save type opens. Each DPI edit is
 * paired with three preset buttons that show which preset, if any, matches its value.
 */
#include "settings/Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include "controls/CLCBox.h"
#include "controls/DialogFrame.h"
#include "controls/SpinNvalEdit.h"
#include "settings/Data.h"

namespace glimmo {

TfrmConfig::TfrmConfig(QWidget* owner) : QDialog(owner) {
    SetTitleButtons(*this, TTitleButtons::None);  // no system menu: OK and Cancel close it
    setWindowTitle(QStringLiteral("環境設定"));
    QFont dialogFont(QStringLiteral("MS PGothic"));
    dialogFont.setPixelSize(13);
    setFont(dialogFont);
    setFixedSize(416, 320);
    createControls();
    connectHandlers();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centres the dialog on the primary screen; rect() already has the fixed size set above.
    move(screen.center() - rect().center());
}

QWidget* TfrmConfig::Page(TConfigPage page) const {
    switch (page) {
        case TConfigPage::Main:
            return tabMain;
        case TConfigPage::Bmp:
            return tabBMP;
        case TConfigPage::Jpeg:
            return tabJpeg;
        case TConfigPage::Png:
            return tabPng;
        case TConfigPage::Option:
            return tabOption;
    }
    // A value outside the enum falls back to the PNG page.
    return tabPng;
}

void TfrmConfig::connectHandlers() {
    connect(cmdOK, &QPushButton::clicked, this, &TfrmConfig::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmConfig::cmdCancelClick);
    connect(chkPngBkColor, &QCheckBox::toggled, this, &TfrmConfig::chkPngBkColorClick);
    connect(chkTransColor, &QCheckBox::toggled, this, &TfrmConfig::chkTransColorClick);
    connect(numQuality, &TNValEdit::OnChange, this, &TfrmConfig::numQualityChange);
    connect(numBmpDpi, &TNValEdit::OnChange, this, &TfrmConfig::numBmpDpiChange);
    connect(numJpegDpi, &TNValEdit::OnChange, this, &TfrmConfig::numJpegDpiChange);
    connect(numPngDpi, &TNValEdit::OnChange, this, &TfrmConfig::numPngDpiChange);
    // Each button's lambda passes the button itself, since QToolButton::clicked carries only the
    // checked state.
    const auto connectPresets = [this](const TPresets& presets,
                                       void (TfrmConfig::*handler)(QAbstractButton*)) {
        for (QToolButton* button : presets)
            connect(button, &QToolButton::clicked, this,
                    [this, button, handler] { (this->*handler)(button); });
    };
    connectPresets(bmpPresets_, &TfrmConfig::cmdBmp_Click);
    connectPresets(jpegPresets_, &TfrmConfig::cmdJpeg_Click);
    connectPresets(pngPresets_, &TfrmConfig::cmdPng_Click);
}

void TfrmConfig::showEvent(QShowEvent* event) {
    // The controls are filled before the base handler runs, so they already hold the settings when
    // the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmConfig::FormShow() {
    numWait->SetValue(Settings.Wait);
    cboBkColor->SelectColor(Settings.BkColor);
    numQuality->SetValue(Settings.Quality);
    chkProgress->setChecked(Settings.Progress);
    chkNewWindow->setChecked(Settings.NewWindow);
    chkMouseCapture->setChecked(Settings.MouseCapture);
    chkNoWait->setChecked(Settings.NoWait);
    chkShowHint->setChecked(Settings.ShowHint);
    cboCompress->setCurrentIndex(Settings.Compress);
    chkPngBkColor->setChecked(Settings.PngBkChk);
    cboPngBkColor->SelectColor(Settings.PngBkColor);
    chkTransColor->setChecked(Settings.TransChk);
    cboTransColor->SelectColor(Settings.TransColor);
    chkInterlace->setChecked(Settings.Interlace);
    chkComment->setChecked(Settings.Comment);
    chkPngSmall->setChecked(Settings.PngSmall);
    chkReduceQuality->setChecked(Settings.ReduceQuality);
    // setChecked emits toggled only when the state changes, so the handlers are called here to set
    // the colour boxes' enabled state in every case.
    chkPngBkColorClick();
    chkTransColorClick();
    numBmpDpi->SetValue(Settings.BmpDpi);
    numJpegDpi->SetValue(Settings.JpegDpi);
    numPngDpi->SetValue(Settings.PngDpi);
    // The full dialog shows both general tabs and opens on Main.
    if (!FormatOnly) {
        pagConfig->setTabVisible(pagConfig->indexOf(tabMain), true);
        pagConfig->setTabVisible(pagConfig->indexOf(tabOption), true);
        pagConfig->setCurrentWidget(tabMain);
        return;
    }
    // Format-only use opens on the page PageForFileType gives for SaveFileType and hides the two
    // general tabs.
    pagConfig->setCurrentWidget(Page(PageForFileType(SaveFileType)));
    pagConfig->setTabVisible(pagConfig->indexOf(tabMain), false);
    pagConfig->setTabVisible(pagConfig->indexOf(tabOption), false);
}

void TfrmConfig::chkPngBkColorClick() {
    cboPngBkColor->setEnabled(chkPngBkColor->isChecked());
}

void TfrmConfig::chkTransColorClick() {
    cboTransColor->setEnabled(chkTransColor->isChecked());
}

void TfrmConfig::numQualityChange() {
    // Only the upper bound is applied while typing; the lower one is applied when OK is pressed.
    if (numQuality->Value() > MaximumQuality) numQuality->SetValue(MaximumQuality);
}

void TfrmConfig::presetClick(TSpinNvalEdit& edit, const TPresets& presets,
                             QAbstractButton& sender) {
    // The preset button's caption is its DPI value, and QString::toInt gives 0 for a caption that
    // is not a number.
    edit.SetValue(sender.text().toInt());
    // A click on the button already down leaves the value as it was, so no change event
    // puts the button down again after the click released it.
    showPreset(edit, presets);
}

void TfrmConfig::showPreset(const TSpinNvalEdit& edit, const TPresets& presets) {
    // Checks only the button whose index PresetForDpi returns; any other result leaves all three
    // up. Presets must hold at least three buttons.
    const int pressed = PresetForDpi(edit.Value());
    for (int i = 0; i < 3; ++i) presets[static_cast<size_t>(i)]->setChecked(i == pressed);
}

void TfrmConfig::cmdBmp_Click(QAbstractButton* sender) {
    presetClick(*numBmpDpi, bmpPresets_, *sender);
}
void TfrmConfig::cmdJpeg_Click(QAbstractButton* sender) {
    presetClick(*numJpegDpi, jpegPresets_, *sender);
}
void TfrmConfig::cmdPng_Click(QAbstractButton* sender) {
    presetClick(*numPngDpi, pngPresets_, *sender);
}
void TfrmConfig::numBmpDpiChange() {
    showPreset(*numBmpDpi, bmpPresets_);
}
void TfrmConfig::numJpegDpiChange() {
    showPreset(*numJpegDpi, jpegPresets_);
}
void TfrmConfig::numPngDpiChange() {
    showPreset(*numPngDpi, pngPresets_);
}

void TfrmConfig::cmdOKClick() {
    // Values are truncated, and Wait and Quality are raised to their minimums; the DPI values are
    // taken as they are.
    Settings.Wait = std::max(TruncatedValue(numWait->Value()), MinimumWait);
    Settings.BkColor = cboBkColor->SelectedColor();
    Settings.Quality = std::max(TruncatedValue(numQuality->Value()), MinimumQuality);
    Settings.Progress = chkProgress->isChecked();
    Settings.NewWindow = chkNewWindow->isChecked();
    Settings.MouseCapture = chkMouseCapture->isChecked();
    Settings.NoWait = chkNoWait->isChecked();
    Settings.ShowHint = chkShowHint->isChecked();
    Settings.Compress = cboCompress->currentIndex();
    Settings.PngBkChk = chkPngBkColor->isChecked();
    Settings.PngBkColor = cboPngBkColor->SelectedColor();
    Settings.TransChk = chkTransColor->isChecked();
    Settings.TransColor = cboTransColor->SelectedColor();
    Settings.Interlace = chkInterlace->isChecked();
    Settings.Comment = chkComment->isChecked();
    Settings.PngSmall = chkPngSmall->isChecked();
    Settings.ReduceQuality = chkReduceQuality->isChecked();
    Settings.BmpDpi = TruncatedValue(numBmpDpi->Value());
    Settings.JpegDpi = TruncatedValue(numJpegDpi->Value());
    Settings.PngDpi = TruncatedValue(numPngDpi->Value());
    // OkPressed is set before accept() so that ExecuteConfig can read it after exec returns.
    OkPressed = true;
    accept();
}

void TfrmConfig::cmdCancelClick() {
    OkPressed = false;
    reject();
}

bool ExecuteConfig(QWidget* parent, bool formatOnly, std::optional<TSaveFileType> saveFileType) {
    TfrmConfig dialog(parent);
    dialog.FormatOnly = formatOnly;
    dialog.SaveFileType = saveFileType;
    // Modal; FormatOnly and SaveFileType are set before exec, so FormShow sees them when the
    // dialog is shown.
    dialog.exec();
    return dialog.OkPressed;
}

}  // namespace glimmo
