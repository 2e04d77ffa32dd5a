// The items of the colour lookup combo box without the widget: which groups of colours
// the list holds and in what order, the custom colours kept before "その他...", and which
// item a colour selects.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "toolkit/Colors.h"

namespace glimmo {

// The groups of items, as bits of the Selection set.
enum TColorSelectionItem : unsigned {
    csSystem = 1,    // the sixteen standard colours, English names
    csSystemJ = 2,   // the same colours, Japanese names
    csCustom = 4,    // colours picked by the user, and "その他..." to pick one
    csDefault = 8,   // "標準" with the default colour
    csExtended = 16  // the named colours of the extended list
};
using TColorSelection = unsigned;

struct TColorItem {
    QString text;
    TColor color;
};

class TColorItemList {
  public:
    // Everything the list is built from.
    struct TSource {
        TColorSelection selection = csSystemJ;
        TColor defaultColor = clNone;
        // Lines "name=value"; the value as an integer, "$" for hexadecimal.
        QStringList extendedColors;
    };

    // Clears the list, custom colours included, and fills it group by group.
    void Build(const TSource& source);

    // Inserts C as "$BBGGRR" just before "その他...", dropping the oldest custom colour
    // when MaxCustomCount are held already; the selected item stays selected (unless it was
    // the one dropped). Returns the new item's index, or -1 when no custom colour can be
    // kept (no "その他..." entry, or a count of 0).
    int AddCustomColor(TColor color, int maxCustomCount);

    // Selects -1 for clNone, the first item of that colour, or a new custom item when the
    // list takes custom colours; -1 otherwise. Returns the selection.
    int SelectColor(TColor color, int maxCustomCount);

    // After the colour dialog of "その他...": the colour confirmed (if any) becomes a custom
    // item, and the item just before "その他..." is selected either way.
    void ChooseOther(std::optional<TColor> picked, int maxCustomCount);

    int Selected() const { return selected_; }
    // Any index outside the list selects nothing.
    void Select(int index);
    TColor SelectedColor() const { return ColorAt(selected_); }

    int IndexOf(TColor color) const;
    // The index of "その他...", or -1 without custom colours.
    int OtherIndex() const { return hasOther_ ? static_cast<int>(items_.size()) - 1 : -1; }
    int CustomCount() const { return customCount_; }

    const std::vector<TColorItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // The colour of an item; clNone for -1 or any index outside the list.
    TColor ColorAt(int index) const;

  private:
    std::vector<TColorItem> items_;
    int customCount_ = 0;
    bool hasOther_ = false;
    int selected_ = -1;
};

// The text of a custom item: "$" and the six upper-case hexadecimal digits of the colour
// value as stored, blue first ($0080FF is an orange).
QString CustomColorText(TColor color);

// The colour of an extended line's value; clNone when it is no number.
TColor ExtendedColorValue(const QString& value);

}  // namespace glimmo
