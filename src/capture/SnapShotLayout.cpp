// The controls of the continuous-capture dialog, placed as designed in a 225 x 136 client.
#include <QLabel>
#include <QPushButton>

#include "capture/SnapShot.h"
#include "controls/WholeNumberField.h"

namespace glimmo {

namespace {

// Places a label at a fixed rectangle and always centres it vertically; the caller picks only the
// horizontal alignment.
QLabel* label(QWidget* parent, const QString& text, QRect place, Qt::Alignment horizontal) {
    auto* result = new QLabel(text, parent);
    result->setGeometry(place);
    result->setAlignment(horizontal | Qt::AlignVCenter);
    return result;
}

// The starting settings of a whole-number field: the digits allowed, the spin step and the initial
// value.
struct TFieldSettings {
    int maxDigits;
    long double increment;
    long double value;
};

TSpinNvalEdit* field(QWidget* parent, QRect place, TFieldSettings settings) {
    auto* result = MakeWholeNumberField(parent, place, settings.maxDigits, settings.increment,
                                        TEnterKey::NextField);
    result->SetValue(settings.value);
    return result;
}

}  // namespace

void TfrmSnapShot::createControls() {
    Label6 = label(this, QStringLiteral("間隔(&W)："), {16, 16, 57, 21}, Qt::AlignLeft);
    // Interval takes up to 4 digits, steps by 100 and starts at 100; FormShow overwrites this
    // value from Settings when the dialog is shown.
    numInterval = field(this, {72, 16, 89, 21}, {4, 100, 100});
    Label7 = label(this, QStringLiteral("ミリ秒"), {160, 16, 49, 21}, Qt::AlignHCenter);
    Label8 = label(this, QStringLiteral("枚数(&P)："), {16, 48, 57, 21}, Qt::AlignLeft);
    // Count takes up to 2 digits, steps by 5 and starts at 10.
    numCount = field(this, {72, 48, 89, 21}, {2, 5, 10});
    Label9 = label(this, QStringLiteral("枚"), {160, 48, 33, 21}, Qt::AlignHCenter);
    // Each buddy lets its label's & mnemonic move the focus to the field.
    Label6->setBuddy(numInterval);
    Label8->setBuddy(numCount);
    cmdOK = new QPushButton(QStringLiteral("連写"), this);
    cmdOK->setGeometry(8, 88, 97, 33);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(120, 88, 97, 33);
    // Tab goes from interval to count to OK to cancel.
    setTabOrder(numInterval, numCount);
    setTabOrder(numCount, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
}

}  // namespace glimmo
