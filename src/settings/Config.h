// TfrmConfig, the options dialog "環境設定": five pages of controls that take the values of
// Settings when shown and give them back, with two corrections, on OK. In format-only mode
// (opened from the save dialog) only the three file-format pages are offered.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "settings/ConfigRules.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace glimmo {

class TColorLookupComboBox;
class TSpinNvalEdit;

class TfrmConfig : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmConfig(QWidget* owner);

    // True after OK closed the dialog.
    bool OkPressed = false;
    // Opened from the save dialog: the format pages only, SaveFileType's page first.
    bool FormatOnly = false;
    std::optional<TSaveFileType> SaveFileType;

    // The page widget of a page.
    QWidget* Page(TConfigPage page) const;

    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    void chkPngBkColorClick();
    void chkTransColorClick();
    void numQualityChange();
    void cmdBmp_Click(QAbstractButton* sender);
    void cmdJpeg_Click(QAbstractButton* sender);
    void cmdPng_Click(QAbstractButton* sender);
    void numBmpDpiChange();
    void numJpegDpiChange();
    void numPngDpiChange();

    QTabWidget* pagConfig;
    QWidget *tabMain, *tabBMP, *tabJpeg, *tabPng, *tabOption;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12;
    TSpinNvalEdit *numWait, *numBmpDpi, *numJpegDpi, *numQuality, *numPngDpi;
    TColorLookupComboBox *cboBkColor, *cboPngBkColor, *cboTransColor;
    QToolButton *cmdB72, *cmdB96, *cmdB144, *cmdJ72, *cmdJ96, *cmdJ144, *cmdP72, *cmdP96, *cmdP144;
    QComboBox* cboCompress;
    QGroupBox *GroupBox1, *GroupBox2;
    QCheckBox *chkProgress, *chkPngBkColor, *chkTransColor, *chkInterlace, *chkComment,
        *chkNewWindow, *chkMouseCapture, *chkNoWait, *chkShowHint, *chkReduceQuality, *chkPngSmall;
    QPushButton *cmdOK, *cmdCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    using TPresets = std::array<QToolButton*, 3>;
    struct TDpiRow {
        QLabel* caption;
        TSpinNvalEdit* field;
        QLabel* unit;
        TPresets presets;
        auto parts() const { return std::tuple(caption, field, unit, presets); }
    };

    void createControls();
    void createMainPage();
    void createBmpPage();
    void createJpegPage();
    void createPngPage();
    void createOptionPage();
    void setTabOrders();
    void connectHandlers();
    QWidget* addPage(const QString& caption);
    TDpiRow createDpiRow(QWidget* page, int captionWidth, const QString& presetPrefix);
    static void presetClick(TSpinNvalEdit& edit, const TPresets& presets, QAbstractButton& sender);
    static void showPreset(const TSpinNvalEdit& edit, const TPresets& presets);

    TPresets bmpPresets_{}, jpegPresets_{}, pngPresets_{};
};

// Creates the dialog as a child of Parent (which it stays modal over), shows it modally
// and releases it, also when an error occurs. Returns OkPressed.
bool ExecuteConfig(QWidget* parent, bool formatOnly,
                   std::optional<TSaveFileType> saveFileType = std::nullopt);

}  // namespace glimmo
