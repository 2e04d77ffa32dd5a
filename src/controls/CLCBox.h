// TColorLookupComboBox: a drop-down list of colours, each item a swatch and a name. The
// list holds the groups chosen by Selection (see CLCBoxItems.h); "その他..." opens the
// colour dialog and keeps the colour picked there as a custom item.
#pragma once

#include <QComboBox>
#include <functional>

#include "controls/CLCBoxItems.h"

class QColorDialog;

namespace glimmo {

// Runs the prepared colour dialog modally and returns QDialog::Accepted or Rejected; the
// colour confirmed is the dialog's current colour. Tests answer the dialog without a loop.
using TColorDialogRunner = std::function<int(QColorDialog& dialog)>;
// An empty runner restores the real modal dialog.
void SetColorDialogRunner(TColorDialogRunner runner);
int RunColorDialog(QColorDialog& dialog);

class TColorLookupComboBox : public QComboBox {
    Q_OBJECT
  public:
    static constexpr int DefaultItemHeight = 14;

    explicit TColorLookupComboBox(QWidget* parent = nullptr);

    // Setting any of these four rebuilds the list (custom colours are dropped).
    TColorSelection Selection() const { return source_.selection; }
    void SetSelection(TColorSelection selection);
    TColor DefaultColor() const { return source_.defaultColor; }
    void SetDefaultColor(TColor color);
    const QStringList& ExtendedColors() const { return source_.extendedColors; }
    void SetExtendedColors(const QStringList& lines);
    int MaxCustomCount() const { return maxCustomCount_; }
    void SetMaxCustomCount(uint8_t count);

    // False: an item is the colour alone, filling its whole rectangle.
    bool ShowName() const { return showName_; }
    void SetShowName(bool show);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    // Called just before the extended colours go into the list; the owner may fill them.
    std::function<void(TColorLookupComboBox& sender)> OnLoadExtendedColors;

    // clNone while no item is selected.
    TColor SelectedColor() const;
    // clNone selects nothing; a colour not in the list becomes a custom item when the list
    // takes custom colours, otherwise nothing is selected.
    void SelectColor(TColor color);
    // Inserts a custom item before "その他..." and returns its index (-1: not kept).
    int AddCustomColor(TColor color);
    const TColorItemList& Items() const { return items_; }

    // The user's choice of an item, by click or key. "その他..." runs the colour dialog and
    // then selects the item before it. OnChange follows.
    void ChooseItem(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // After the user's choice has been handled.
    void OnChange();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    // Puts the items and the selection of items_ into the combo box.
    void showItems();
    void pickCustomColor();

    TColorItemList items_;
    TColorItemList::TSource source_;
    int maxCustomCount_ = 3;
    bool showName_ = true;
    int itemHeight_ = DefaultItemHeight;
    bool building_ = false;
    // The colour selected before the user went to "その他...": where the dialog starts.
    TColor lastColor_ = clNone;
};

}  // namespace glimmo
