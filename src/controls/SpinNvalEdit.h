// TSpinNvalEdit: the number field with spin buttons inside its right edge; the buttons and
// the arrow keys step the value by Increment within Min and Max.
#pragma once

#include "controls/CommonSpin.h"
#include "controls/NValEdit.h"

namespace glimmo {

// The value after one step; the field's own limits apply when it is set.
long double SpinStepUp(long double value, long double increment, long double max);
long double SpinStepDown(long double value, long double increment, long double min);

class TSpinNvalEdit : public TNValEdit {
    Q_OBJECT
  public:
    static constexpr int ButtonWidth = 15;

    explicit TSpinNvalEdit(QWidget* parent = nullptr);

    long double Increment() const { return increment_; }
    void SetIncrement(long double increment) { increment_ = increment; }
    long double Max() const { return max_; }
    void SetMax(long double max) { max_ = max; }
    long double Min() const { return min_; }
    void SetMin(long double min) { min_ = min; }
    TCommonSpinButton* Button() const { return button_; }

    // Where the spin button sits in a field of this size, framed (3-D) or not.
    static QRect ButtonRect(QSize size, bool framed);
    // The least height that shows the text of a font this high (the system font's height
    // bounds the extra quarter).
    static int MinimumHeight(int fontHeight, int systemFontHeight);

    void StepUp() override;
    void StepDown() override;

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void step(long double value);

    TCommonSpinButton* button_;
    long double increment_ = 1;
    long double max_ = 100;
    long double min_ = 0;
};

}  // namespace glimmo
