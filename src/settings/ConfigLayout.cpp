// The controls of the options dialog at a 13-pixel font; positions are within their page or
// group box. The designed client is 416 x 296; the dialog is 24 pixels taller, 416 x 320:
// the page control is 273 high instead of 249 to hold the smaller-file check box of the PNG
// page, and the two buttons sit 24 pixels lower.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <tuple>

#include "controls/CLCBox.h"
#include "controls/WholeNumberField.h"
#include "settings/Config.h"

namespace glimmo {
namespace {

// Builds every widget of the options dialog. createControls makes the tab widget, adds the five
// pages through addPage, adds the OK and Cancel buttons, and then chains the keyboard focus order.
// Small helpers place labels, number fields, check boxes and colour boxes at fixed rectangles.
// Each label takes its field as buddy, so the label's &-mnemonic moves focus to that field. The
// three format pages share createDpiRow, whose parts are unpacked with std::tie into the named
// members and into the page's preset array. Every widget has its page, group box or the dialog as
// parent, which owns and deletes it.
QLabel* label(QWidget* parent, const QString& text, QRect place, QWidget* buddy = nullptr,
              Qt::Alignment horizontal = Qt::AlignLeft) {
    auto* result = new QLabel(text, parent);
    result->setGeometry(place);
    result->setAlignment(horizontal | Qt::AlignVCenter);
    if (buddy) result->setBuddy(buddy);
    return result;
}

// The settings of one number field: at most maxDigits digits, a step of increment, and the range
// min to max, which SetMin and SetMax apply after creation.
struct TNumberField {
    int maxDigits;
    long double increment, min, max;
};

// Enter in a field reaches the dialog's default button, OK.
TSpinNvalEdit* numberField(QWidget* parent, QRect place, TNumberField field) {
    auto* result = MakeWholeNumberField(parent, place, field.maxDigits, field.increment,
                                        TEnterKey::DefaultButton);
    // For example, the wait field {5, 100, 50, 10000} takes five digits, steps by 100 and allows
    // 50 to 10000.
    result->SetMin(field.min);
    result->SetMax(field.max);
    return result;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, QRect place) {
    auto* result = new QCheckBox(text, parent);
    result->setGeometry(place);
    return result;
}

TColorLookupComboBox* colorBox(QWidget* parent, QRect place, TColorSelection selection) {
    auto* result = new TColorLookupComboBox(parent);
    result->setGeometry(place);
    result->SetSelection(selection);
    return result;
}

}  // namespace

// The page starts without a parent; addTab reparents it to the tab widget. Tabs stand in call
// order, so the order of the create*Page calls gives Main, Bmp, Jpeg, Png, Option, the order of
// TConfigPage.
QWidget* TfrmConfig::addPage(const QString& caption) {
    auto* page = new QWidget;
    pagConfig->addTab(page, caption);
    return page;
}

// The first row of a format page: resolution, "dpi" and the three preset buttons.
TfrmConfig::TDpiRow TfrmConfig::createDpiRow(QWidget* page, int captionWidth,
                                             const QString& presetPrefix) {
    TDpiRow row;
    // The field is made before its caption so the caption can take it as buddy. It allows 1 to
    // 1000 dpi with four digits and a step of 1.
    row.field = numberField(page, {96, 16, 81, 22}, {4, 1, 1, 1000});
    row.caption =
        label(page, QStringLiteral("解像度(&D)："), {16, 16, captionWidth, 21}, row.field);
    row.unit = label(page, QStringLiteral("dpi"), {184, 16, 33, 21});
    // Button i shows PresetDpi[i] and is named prefix plus that value, so "cmdJ" with index 2
    // gives "cmdJ144". The buttons stand 42 pixels apart from x 216, at 216, 258 and 300.
    for (size_t i = 0; i < row.presets.size(); ++i) {
        auto* button = new QToolButton(page);
        button->setObjectName(presetPrefix + QString::number(PresetDpi[i]));
        button->setText(QString::number(PresetDpi[i]));
        button->setGeometry(216 + 42 * static_cast<int>(i), 16, 41, 22);
        // A checked button marks the preset that equals the field's value (see PresetForDpi).
        // NoFocus keeps the buttons out of the focus chain built in setTabOrders.
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        row.presets[i] = button;
    }
    return row;
}

void TfrmConfig::createControls() {
    pagConfig = new QTabWidget(this);
    // Its bottom is at 8 + 273 = 281, so the buttons at y 288 sit just below it.
    pagConfig->setGeometry(8, 8, 401, 273);
    createMainPage();
    createBmpPage();
    createJpegPage();
    createPngPage();
    createOptionPage();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setGeometry(208, 288, 97, 25);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(312, 288, 97, 25);
    // Runs last because every widget the chain links must already exist.
    setTabOrders();
}

void TfrmConfig::createMainPage() {
    tabMain = addPage(QStringLiteral("全般"));
    numWait = numberField(tabMain, {96, 16, 81, 22}, {5, 100, 50, 10000});
    Label1 = label(tabMain, QStringLiteral("ウェイト(&W)："), {16, 16, 73, 21}, numWait);
    Label2 = label(tabMain, QStringLiteral("ミリ秒  （1000ミリ秒 ＝ 1秒）"), {184, 16, 169, 21});
    // The box gets its extended entries from this callback, each as name=value text.
    cboBkColor = new TColorLookupComboBox(tabMain);
    cboBkColor->OnLoadExtendedColors = [](TColorLookupComboBox& box) {
        box.SetExtendedColors({"ActiveBorder=$8000000A",
                               "ActiveCaption=$80000002",
                               "AppWorkSpace=$8000000C",
                               "Background=$80000001",
                               "BtnFace=$8000000F",
                               "BtnHighlight=$80000014",
                               "BtnShadow=$80000010",
                               "BtnText=$80000012",
                               "CaptionText=$80000009",
                               "GrayText=$80000011",
                               "Highlight=$8000000D",
                               "HighlightText=$8000000E",
                               "InactiveBorder=$8000000B",
                               "InactiveCaption=$80000003",
                               "InactiveCaptionText=$80000013",
                               "Menu=$80000004",
                               "MenuText=$80000007",
                               "ScrollBar=$80000000",
                               "Window=$80000005",
                               "WindowFrame=$80000006",
                               "WindowText=$80000008"});
    };
    cboBkColor->setGeometry(96, 48, 185, 20);
    cboBkColor->setMaxVisibleItems(13);
    // This box offers system, custom and extended colours. The PNG boxes below take the default
    // entry in place of the extended ones.
    cboBkColor->SetSelection(csSystemJ | csCustom | csExtended);
    Label3 = label(tabMain, QStringLiteral("背景色(&B)："), {16, 48, 73, 21}, cboBkColor);
}

void TfrmConfig::createBmpPage() {
    tabBMP = addPage(QStringLiteral("BMP保存"));
    const TDpiRow row = createDpiRow(tabBMP, 73, QStringLiteral("cmdB"));
    // parts() returns the row as a tuple of caption, field, unit and presets, so one std::tie
    // fills the page's members. The label numbers differ per page: BMP uses 7 and 9, JPEG 6 and
    // 10, PNG 8 and 11.
    std::tie(Label7, numBmpDpi, Label9, bmpPresets_) = row.parts();
    // tuple_cat turns the array's three elements into a tuple, handing them to the 72, 96 and 144
    // buttons in PresetDpi order.
    std::tie(cmdB72, cmdB96, cmdB144) = std::tuple_cat(bmpPresets_);
}

void TfrmConfig::createJpegPage() {
    tabJpeg = addPage(QStringLiteral("JPEG保存"));
    const TDpiRow row = createDpiRow(tabJpeg, 81, QStringLiteral("cmdJ"));
    std::tie(Label6, numJpegDpi, Label10, jpegPresets_) = row.parts();
    std::tie(cmdJ72, cmdJ96, cmdJ144) = std::tuple_cat(jpegPresets_);
    // The field allows 1 to 100, the same bounds as MinimumQuality and MaximumQuality, with three
    // digits.
    numQuality = numberField(tabJpeg, {96, 48, 81, 22}, {3, 1, 1, 100});
    Label4 = label(tabJpeg, QStringLiteral("クォリティ(&Q)："), {16, 48, 81, 21}, numQuality);
    Label5 = label(tabJpeg, QStringLiteral("％"), {176, 48, 25, 21}, nullptr, Qt::AlignHCenter);
    chkProgress =
        checkBox(tabJpeg, QStringLiteral("プログレッシブJPEGにする(&P)"), {16, 80, 193, 17});
}

void TfrmConfig::createPngPage() {
    tabPng = addPage(QStringLiteral("PNG保存"));
    const TDpiRow row = createDpiRow(tabPng, 81, QStringLiteral("cmdP"));
    std::tie(Label8, numPngDpi, Label11, pngPresets_) = row.parts();
    std::tie(cmdP72, cmdP96, cmdP144) = std::tuple_cat(pngPresets_);
    cboCompress = new QComboBox(tabPng);
    // Item indexes equal the Compress values: 0 none, 1 standard, 2 fastest, 3 smallest.
    cboCompress->addItems({QStringLiteral("圧縮なし"), QStringLiteral("標準的な圧縮"),
                           QStringLiteral("速度を優先"), QStringLiteral("圧縮率を優先")});
    cboCompress->setGeometry(96, 48, 161, 21);
    Label12 = label(tabPng, QStringLiteral("圧縮率(&C)："), {16, 48, 73, 21}, cboCompress);
    // Each group box holds a check box and its colour box, placed relative to the group box, not
    // the page.
    GroupBox1 = new QGroupBox(QStringLiteral("背景色(&B)"), tabPng);
    GroupBox1->setGeometry(16, 80, 177, 81);
    chkPngBkColor = checkBox(GroupBox1, QStringLiteral("有効にする"), {16, 24, 97, 17});
    cboPngBkColor = colorBox(GroupBox1, {16, 45, 153, 20}, csSystemJ | csCustom | csDefault);
    GroupBox2 = new QGroupBox(QStringLiteral("透明色(&T)"), tabPng);
    GroupBox2->setGeometry(208, 80, 177, 81);
    chkTransColor = checkBox(GroupBox2, QStringLiteral("有効にする"), {16, 24, 97, 17});
    cboTransColor = colorBox(GroupBox2, {16, 45, 153, 20}, csSystemJ | csCustom | csDefault);
    chkInterlace =
        checkBox(tabPng, QStringLiteral("インターレスモードで保存する(&I)"), {16, 168, 201, 17});
    chkComment = checkBox(tabPng, QStringLiteral("コメントを入力する(&S)"), {16, 192, 145, 17});
    chkPngSmall =
        checkBox(tabPng, QStringLiteral("ファイルサイズを小さくする(&Z)"), {16, 216, 193, 17});
}

void TfrmConfig::createOptionPage() {
    tabOption = addPage(QStringLiteral("オプション"));
    chkNewWindow =
        checkBox(tabOption, QStringLiteral("キャプチャーするたびに新しいウィンドウを開く(&N)"),
                 {16, 16, 289, 17});
    chkMouseCapture = checkBox(tabOption, QStringLiteral("マウスカーソルもキャプチャーする(&M)"),
                               {16, 48, 225, 17});
    chkNoWait =
        checkBox(tabOption, QStringLiteral("一時的にウェイトを無効にする(&U)"), {16, 80, 201, 17});
    chkShowHint = checkBox(
        tabOption, QStringLiteral("ウィンドウ・コントロールキャプチャーでヒントを表示する(&H)"),
        {16, 112, 337, 17});
    chkReduceQuality =
        checkBox(tabOption, QStringLiteral("減色に高画質モードを使う(&R)"), {16, 144, 193, 17});
}

void TfrmConfig::setTabOrders() {
    // Lists the whole focus chain from the tab widget to Cancel. Labels and preset buttons are not
    // in it.
    QWidget* const order[] = {pagConfig,        numWait,         cboBkColor,    numBmpDpi,
                              numJpegDpi,       numQuality,      chkProgress,   numPngDpi,
                              cboCompress,      chkPngBkColor,   cboPngBkColor, chkTransColor,
                              cboTransColor,    chkInterlace,    chkComment,    chkPngSmall,
                              chkNewWindow,     chkMouseCapture, chkNoWait,     chkShowHint,
                              chkReduceQuality, cmdOK,           cmdCancel};
    // Starting at 1 pairs each widget with the one before it: 23 entries give 22 setTabOrder
    // calls.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace glimmo
