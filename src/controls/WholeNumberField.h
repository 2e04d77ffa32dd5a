// The spin edit as the program's dialogs use it for counts, times and resolutions: whole,
// non-negative numbers of a few digits; Delete clears the field, zero shows as "0" and the
// arrow keys move between fields.
#pragma once

#include <QRect>

#include "controls/SpinNvalEdit.h"

namespace glimmo {

enum class TEnterKey { NextField, DefaultButton };

// A field at Place on Parent; the arrows step by Increment.
TSpinNvalEdit* MakeWholeNumberField(QWidget* parent, QRect place, int maxDigits,
                                    long double increment, TEnterKey enter);

}  // namespace glimmo
