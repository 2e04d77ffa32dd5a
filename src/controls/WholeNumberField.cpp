/*
 * Creates a spin field at Place and sets its entry up for whole, non-negative numbers of at most
 * maxDigits digits. Enter moves to the next field only for TEnterKey::NextField, and the arrows
 * step by Increment.
 */
#include "controls/WholeNumberField.h"

#include "controls/NValEntry.h"

namespace glimmo {

TSpinNvalEdit* MakeWholeNumberField(QWidget* parent, QRect place, int maxDigits,
                                    long double increment, TEnterKey enter) {
    auto* result = new TSpinNvalEdit(parent);
    result->setGeometry(place);
    result->Configure([&](NValEntry& entry) {
        entry.SetMaxDigits(maxDigits);
        entry.SetFixDecimal(0);
        entry.SetPrmtNegative(false);
        entry.SetDelAllClear(true);
        entry.SetZeroDisplay(true);
        entry.SetEnterNext(enter == TEnterKey::NextField);
        entry.SetArrowNext(true);
    });
    result->SetIncrement(increment);
    return result;
}

}  // namespace glimmo
