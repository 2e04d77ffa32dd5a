// The options dialog driven by input events: what typing, clicking, OK and Cancel do to
// the controls and to Settings, and which pages each way of opening offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "controls/CLCBox.h"
#include "controls/MessageDlg.h"
#include "controls/SpinNvalEdit.h"
#include "settings/Config.h"
#include "settings/Data.h"
#include "settings/DataFields.h"

namespace glimmo {
namespace {

// Every field as "name=value", so that a difference names the field.
QStringList fieldTexts(const TSettings& record) {
    QStringList result;
    for (const auto& field : settings_detail::Fields()) {
        // std::visit picks the field's member pointer. QString values pass through as they are,
        // and every other type is printed as a whole number, so switches show as 0 or 1 and
        // colours show their integer value.
        const QString value = std::visit(
            [&](const auto& f) -> QString {
                const auto& v = record.*(f.member);
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                    return v;
                else
                    return QString::number(static_cast<long long>(v));
            },
            field.member);
        result << QString::fromUtf8(field.name) + "=" + value;
    }
    return result;
}

// A record unlike the defaults, so that a field written back from the wrong control shows.
TSettings distinctSettings() {
    TSettings s = DefaultSettings();
    s.Wait = 1200;
    // The background box shows this system colour as "BtnFace" (see ShowsTheSettings).
    s.BkColor = clSystemColor | 15;
    s.Quality = 75;
    s.Progress = false;
    s.NewWindow = true;
    s.MouseCapture = false;
    s.NoWait = true;
    s.ShowHint = false;
    s.Compress = 2;
    s.PngBkChk = true;
    s.PngBkColor = 0x00123456;
    s.TransChk = false;
    s.TransColor = clRed;
    s.Interlace = true;
    s.Comment = true;
    // 300 matches no preset, so all three BMP preset buttons start up.
    s.BmpDpi = 300;
    s.JpegDpi = 96;
    s.PngDpi = 144;
    s.PngSmall = true;
    s.ReduceQuality = false;
    return s;
}

// Every test starts with distinctSettings in the global Settings, and the destructor puts the
// defaults back so that later tests see a known record.
class ConfigDialog : public ::testing::Test {
  protected:
    ConfigDialog() { Settings = distinctSettings(); }
    ~ConfigDialog() override { Settings = DefaultSettings(); }

    // Each call replaces any earlier dialog. FormatOnly and SaveFileType are set before show, and
    // the wait for an active window makes sure that the key events that follow reach the dialog.
    TfrmConfig& open(bool formatOnly = false, std::optional<TSaveFileType> type = std::nullopt) {
        dialog_ = std::make_unique<TfrmConfig>(nullptr);
        dialog_->FormatOnly = formatOnly;
        dialog_->SaveFileType = type;
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    // A real mouse click on the tab's centre switches the page the way a user would; the assertion
    // stops the test if the click landed elsewhere.
    void showPage(QWidget* page) {
        QTabBar* tabs = dialog_->pagConfig->tabBar();
        const int index = dialog_->pagConfig->indexOf(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(dialog_->pagConfig->currentWidget(), page);
    }
    // Focus by the keyboard selects the whole field, so the digits replace its value.
    static void type(TSpinNvalEdit* field, const QString& digits) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, digits);
    }

    std::unique_ptr<TfrmConfig> dialog_;
};

TEST_F(ConfigDialog, ShowsTheSettings) {
    TfrmConfig& d = open();
    EXPECT_EQ(d.windowTitle(), "環境設定");
    // 1200 is shown with a thousands separator.
    EXPECT_EQ(d.numWait->text(), "1,200");
    EXPECT_EQ(d.cboBkColor->currentText(), "BtnFace");
    EXPECT_EQ(d.cboBkColor->count(), 16 + 21 + 1);
    EXPECT_EQ(d.cboPngBkColor->currentText(), "$123456");
    EXPECT_EQ(d.cboTransColor->currentText(), "赤");
    EXPECT_EQ(d.cboCompress->currentText(), "速度を優先");
    // A ticked PngBkChk enables its colour box, and an unticked TransChk disables its box.
    EXPECT_TRUE(d.cboPngBkColor->isEnabled());
    EXPECT_FALSE(d.cboTransColor->isEnabled());
    EXPECT_FALSE(d.cmdB72->isChecked() || d.cmdB96->isChecked() || d.cmdB144->isChecked());
    EXPECT_TRUE(d.cmdJ96->isChecked());
    EXPECT_TRUE(d.cmdP144->isChecked());
}

TEST_F(ConfigDialog, QualityAbove100BecomesHundredWhileTyping) {
    TfrmConfig& d = open();
    showPage(d.tabJpeg);
    // Typing "25" and then "0" would make 250; the field clamps it to 100 at that keystroke, and
    // Return then presses OK, which stores 100.
    type(d.numQuality, "25");
    EXPECT_EQ(d.numQuality->text(), "25");
    QTest::keyClick(d.numQuality, Qt::Key_0);
    EXPECT_EQ(d.numQuality->text(), "100");
    QTest::keyClick(d.numQuality, Qt::Key_Return);  // the dialog's default button
    EXPECT_TRUE(d.OkPressed);
    EXPECT_EQ(Settings.Quality, 100);
}

TEST_F(ConfigDialog, OkCorrectsWaitAndQualityAndStoresTheRestAsShown) {
    TfrmConfig& d = open();
    type(d.numWait, "10");
    showPage(d.tabJpeg);
    type(d.numQuality, "0");
    showPage(d.tabBMP);
    type(d.numBmpDpi, "0");
    showPage(d.tabPng);
    d.cboCompress->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.cboCompress, Qt::Key_Down);
    QTest::mouseClick(d.chkInterlace, Qt::LeftButton);
    QTest::mouseClick(d.chkPngSmall, Qt::LeftButton);
    showPage(d.tabOption);
    QTest::mouseClick(d.chkReduceQuality, Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);

    EXPECT_TRUE(d.OkPressed);
    EXPECT_FALSE(d.isVisible());
    TSettings expected = distinctSettings();
    // On OK, Wait 10 is raised to 50 and Quality 0 to 1, while BmpDpi 0 is kept. The Down key
    // moves Compress from 2 to 3, and each click flips its switch.
    expected.Wait = 50;
    expected.Quality = 1;
    expected.BmpDpi = 0;
    expected.Compress = 3;
    expected.Interlace = false;
    expected.PngSmall = false;
    expected.ReduceQuality = true;
    // Comparing the "name=value" lists makes a failure name every field that differs.
    EXPECT_EQ(fieldTexts(Settings), fieldTexts(expected));
}

TEST_F(ConfigDialog, PresetButtonsFollowTheResolution) {
    TfrmConfig& d = open();
    const struct {
        QWidget* page;
        TSpinNvalEdit* field;
        QToolButton *p72, *p96, *p144;
    } pages[] = {{d.tabBMP, d.numBmpDpi, d.cmdB72, d.cmdB96, d.cmdB144},
                 {d.tabJpeg, d.numJpegDpi, d.cmdJ72, d.cmdJ96, d.cmdJ144},
                 {d.tabPng, d.numPngDpi, d.cmdP72, d.cmdP96, d.cmdP144}};
    // The three buttons as one string in 72, 96, 144 order; for example, "010" when only 96 is
    // down.
    const auto pressed = [](const auto& p) {
        return QString("%1%2%3")
            .arg(p.p72->isChecked())
            .arg(p.p96->isChecked())
            .arg(p.p144->isChecked());
    };
    for (const auto& p : pages) {
        showPage(p.page);
        // Typing a preset value presses its button, and any other value releases all three.
        // Clicking a button sets the field, and a second click does not release it.
        type(p.field, "96");
        EXPECT_EQ(pressed(p), "010");
        type(p.field, "97");
        EXPECT_EQ(pressed(p), "000");
        QTest::mouseClick(p.p144, Qt::LeftButton);
        EXPECT_EQ(p.field->Value(), 144);
        EXPECT_EQ(pressed(p), "001");
        QTest::mouseClick(p.p144, Qt::LeftButton);  // down already: stays down
        EXPECT_EQ(pressed(p), "001");
    }
}

TEST_F(ConfigDialog, UntickingAColourGroupDisablesItsBoxAndKeepsTheColour) {
    TfrmConfig& d = open();
    showPage(d.tabPng);
    // Unticking disables the box, yet the colour it held is still stored on OK, as the assertions
    // below show.
    QTest::mouseClick(d.chkPngBkColor, Qt::LeftButton);
    EXPECT_FALSE(d.cboPngBkColor->isEnabled());
    QTest::mouseClick(d.chkTransColor, Qt::LeftButton);
    EXPECT_TRUE(d.cboTransColor->isEnabled());
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(Settings.PngBkChk);
    EXPECT_EQ(Settings.PngBkColor, 0x00123456);
    EXPECT_TRUE(Settings.TransChk);
}

TEST_F(ConfigDialog, CancelLeavesEverySettingAsItWas) {
    TfrmConfig& d = open();
    type(d.numWait, "3000");
    d.cboBkColor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.cboBkColor, Qt::Key_Up);
    showPage(d.tabPng);
    QTest::mouseClick(d.cmdP72, Qt::LeftButton);
    QTest::mouseClick(d.chkComment, Qt::LeftButton);
    showPage(d.tabOption);
    QTest::mouseClick(d.chkShowHint, Qt::LeftButton);
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);

    EXPECT_FALSE(d.OkPressed);
    EXPECT_FALSE(d.isVisible());
    // Typed values, a key in a colour box, a preset click and toggled boxes must all be dropped on
    // Cancel.
    EXPECT_EQ(fieldTexts(Settings), fieldTexts(distinctSettings()));
}

TEST_F(ConfigDialog, TabWalksThePngPageInItsOrder) {
    // Set before opening so that the transparent colour box starts enabled; a disabled widget
    // would take no focus and drop out of the walk.
    Settings.TransChk = true;
    TfrmConfig& d = open();
    showPage(d.tabPng);
    d.numPngDpi->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked;
    for (int i = 0; i < 9; ++i) {
        // Each Tab is sent to whatever holds focus at that moment, so the list follows the real
        // focus chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    const QList<QWidget*> expected{d.cboCompress,   d.chkPngBkColor, d.cboPngBkColor,
                                   d.chkTransColor, d.cboTransColor, d.chkInterlace,
                                   d.chkComment,    d.chkPngSmall,   d.cmdOK};
    EXPECT_EQ(walked, expected);
}

// Texts of the tabs that are not hidden, in tab order.
QStringList visibleTabs(const TfrmConfig& d) {
    QStringList result;
    for (int i = 0; i < d.pagConfig->count(); ++i)
        if (d.pagConfig->isTabVisible(i)) result << d.pagConfig->tabText(i);
    return result;
}

TEST_F(ConfigDialog, FormatOnlyOffersTheThreeFormatPagesOnTheChosenType) {
    // Opened for a format with a type, the dialog starts on that type's page and shows only the
    // three format pages. Escape closes it.
    TfrmConfig& formats = open(true, TSaveFileType::Color256Png);
    EXPECT_EQ(formats.pagConfig->currentWidget(), formats.tabPng);
    EXPECT_EQ(visibleTabs(formats), QStringList({"BMP保存", "JPEG保存", "PNG保存"}));
    QTest::keyClick(&formats, Qt::Key_Escape);
    EXPECT_FALSE(formats.isVisible());

    // A second open replaces the format dialog; the full dialog starts on the main page with all
    // five pages.
    TfrmConfig& full = open();
    EXPECT_EQ(full.pagConfig->currentWidget(), full.tabMain);
    EXPECT_EQ(visibleTabs(full),
              QStringList({"全般", "BMP保存", "JPEG保存", "PNG保存", "オプション"}));
}

TEST(ConfigPages, FileTypesOpenTheirPage) {
    // Filter numbers 1 and 4 open the BMP page, 5 the JPEG page, 6 and 7 the PNG page; 0 and 8,
    // which lie outside, also open the PNG page.
    const std::pair<int, TConfigPage> cases[] = {
        {1, TConfigPage::Bmp}, {4, TConfigPage::Bmp}, {5, TConfigPage::Jpeg}, {6, TConfigPage::Png},
        {7, TConfigPage::Png}, {0, TConfigPage::Png}, {8, TConfigPage::Png}};
    for (const auto& [filter, page] : cases)
        EXPECT_EQ(PageForFileType(SaveFileTypeOfNumber(filter)), page) << filter;
}

// Whatever number the store held, the save dialog starts on a type.
TEST(SaveFileTypes, AStoredNumberOutsideTheTypesStartsOnTheNearestOne) {
    // Values below the range map to the first type and values above it to the last, as -3 and 99
    // show.
    const std::pair<int32_t, TSaveFileType> cases[] = {{-3, TSaveFileType::MonoBitmap},
                                                       {0, TSaveFileType::MonoBitmap},
                                                       {3, TSaveFileType::Color256Bitmap},
                                                       {7, TSaveFileType::FullColorPng},
                                                       {99, TSaveFileType::FullColorPng}};
    for (const auto& [stored, type] : cases) EXPECT_EQ(StoredSaveFileType(stored), type) << stored;
}

// The Motif hints of a shown window as the window manager reads them: flags, functions,
// decorations.
std::vector<uint32_t> motifHints(const QWidget& window) {
    QProcess xprop;
    // Needs an X display and the xprop tool; the window is named by its native id.
    xprop.start("xprop", {"-id", QString::number(window.winId()), "_MOTIF_WM_HINTS"});
    EXPECT_TRUE(xprop.waitForFinished(10000));
    // Keeps the text after the first '=', splits it at commas and reads each part as hexadecimal.
    // With no property there is no '=', so the list is empty, and the size checks in the test
    // catch that.
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput()).section('=', 1);
    std::vector<uint32_t> values;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts))
        values.push_back(part.trimmed().toUInt(nullptr, 16));
    return values;
}

// The options dialog has no system menu and no title-bar buttons, message boxes only the
// close button: the decoration hints say so, for window managers that read them.
TEST_F(ConfigDialog, DialogsAskForTheirTitleBarsButtons) {
    constexpr uint32_t decorationsGiven = 1u << 1;
    constexpr uint32_t closeFunction = 1u << 5, minimise = 3u << 3;           // functions
    constexpr uint32_t border = 1u << 1, title = 1u << 3, buttons = 7u << 4;  // decorations
    const std::vector<uint32_t> options = motifHints(open());
    ASSERT_GE(options.size(), 3u);
    // The flag in options[0] says that the decorations field is valid. The options dialog must
    // allow neither the close function nor the minimise function, and its decorations must be
    // exactly border and title.
    EXPECT_TRUE(options[0] & decorationsGiven);
    EXPECT_EQ(options[1] & (closeFunction | minimise), 0u);
    EXPECT_EQ(options[2], border | title);

    std::vector<uint32_t> box;
    Qt::WindowFlags flags;
    // The runner replaces the modal run of the box. It records the flags, shows the box, reads its
    // hints once exposed and returns Ok as if the button had been pressed.
    SetMessageBoxRunner([&](QMessageBox& shown) {
        flags = shown.windowFlags();
        shown.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
        box = motifHints(shown);
        return int(QMessageBox::Ok);
    });
    QMessageBox message(QMessageBox::Warning, "Glimmo", "text", QMessageBox::Ok);
    RunMessageBox(message);
    // An empty runner is set again after the box, so no later message box reaches this lambda.
    SetMessageBoxRunner({});
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    ASSERT_GE(box.size(), 3u);
    EXPECT_TRUE(box[0] & decorationsGiven);
    EXPECT_EQ(box[1] & (closeFunction | minimise), closeFunction);
    // Of the three bits in buttons, only the lowest, 1u << 4, may be set for the message box,
    // along with border and title.
    EXPECT_EQ(box[2] & (border | title | buttons), border | title | (1u << 4));
}

}  // namespace
}  // namespace glimmo
