/*
 * A combo box that shows the colours held in a TColorItemList and mirrors that list into the
 * widget's items. rebuild lets OnLoadExtendedColors fill the extended lines, rebuilds the list,
 * then calls showItems, which repopulates the widget with signals blocked. User choices arrive
 * through activated in ChooseItem, which may open the colour dialog for the other item and then
 * emits OnChange. The popup delegate and paintEvent both draw items with DrawColorItem, and the
 * colour dialog runs through one replaceable runner.
 */
#include "controls/CLCBox.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QSignalBlocker>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "controls/CLCBoxDraw.h"

namespace glimmo {
namespace {

// addItem(text, color) stores the colour as item data under Qt::UserRole, which is where the
// delegate reads it back.
constexpr int ColorRole = Qt::UserRole;

// A function-local static created on first use and shared by every box; it stays empty until
// SetColorDialogRunner fills it.
TColorDialogRunner& runner() {
    static TColorDialogRunner instance;
    return instance;
}

// The popup's items: the selection or normal background of the style, then swatch and name.
class TColorItemDelegate : public QStyledItemDelegate {
  public:
    explicit TColorItemDelegate(TColorLookupComboBox& box) : QStyledItemDelegate(&box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A copy with its text removed, so the style paints only the background and selection;
        // DrawColorItem adds the swatch and name after.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* view = option.widget;
        (view ? view->style() : box_.style())
            ->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
        const bool selected = option.state & QStyle::State_Selected;
        DrawColorItem(
            *painter, option.rect,
            {index.data(ColorRole).toInt(), index.data(Qt::DisplayRole).toString(), box_.ShowName(),
             option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)});
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // Adds 30 pixels of width for the swatch. The height is at least ItemHeight, so ItemHeight
        // 14 with a 16-pixel font gives 18.
        return {natural.width() + 30, std::max(box_.ItemHeight(), option.fontMetrics.height() + 2)};
    }

  private:
    TColorLookupComboBox& box_;
};

}  // namespace

void SetColorDialogRunner(TColorDialogRunner newRunner) {
    runner() = std::move(newRunner);
}

int RunColorDialog(QColorDialog& dialog) {
    // An empty runner falls back to the dialog's own modal exec().
    return runner() ? runner()(dialog) : dialog.exec();
}

TColorLookupComboBox::TColorLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new TColorItemDelegate(*this));
    // A list dropped down below the box, maxVisibleItems lines high; some styles would
    // otherwise lay every item over the box.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Runs before items_ takes the new index. It remembers the old selection's colour unless
        // that was the other item, so the dialog opens on the last real colour.
        if (items_.Selected() != items_.OtherIndex()) lastColor_ = items_.SelectedColor();
        items_.Select(index);
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColorLookupComboBox::ChooseItem);
    resize(120, sizeHint().height());
    rebuild();
}

void TColorLookupComboBox::SetSelection(TColorSelection selection) {
    source_.selection = selection;
    rebuild();
}

void TColorLookupComboBox::SetDefaultColor(TColor color) {
    source_.defaultColor = color;
    rebuild();
}

void TColorLookupComboBox::SetExtendedColors(const QStringList& lines) {
    source_.extendedColors = lines;
    // Filled from OnLoadExtendedColors, the lines are taken by the build under way.
    if (!building_) rebuild();
}

void TColorLookupComboBox::SetMaxCustomCount(uint8_t count) {
    maxCustomCount_ = count;
    rebuild();
}

void TColorLookupComboBox::SetShowName(bool show) {
    showName_ = show;
    update();
}

void TColorLookupComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    updateGeometry();
}

void TColorLookupComboBox::rebuild() {
    // The flag lets SetExtendedColors, when called from the handler, store lines without starting
    // a nested rebuild.
    building_ = true;
    // The handler is asked only when Selection includes csExtended.
    if ((source_.selection & csExtended) && OnLoadExtendedColors) OnLoadExtendedColors(*this);
    building_ = false;
    items_.Build(source_);
    showItems();
}

void TColorLookupComboBox::showItems() {
    // Blocking stops currentIndexChanged during clear and addItem, so neither lastColor_ nor the
    // list's selection is disturbed while refilling.
    const QSignalBlocker quiet(this);
    clear();
    for (const TColorItem& item : items_.Items()) addItem(item.text, item.color);
    // A selection of -1 leaves the box with no current item.
    setCurrentIndex(items_.Selected());
    update();
}

TColor TColorLookupComboBox::SelectedColor() const {
    return items_.SelectedColor();
}

void TColorLookupComboBox::SelectColor(TColor color) {
    items_.SelectColor(color, maxCustomCount_);
    showItems();
}

int TColorLookupComboBox::AddCustomColor(TColor color) {
    const int index = items_.AddCustomColor(color, maxCustomCount_);
    showItems();
    return index;
}

void TColorLookupComboBox::ChooseItem(int index) {
    items_.Select(index);
    // The dialog opens only when custom colours are allowed and the chosen index is the other
    // item.
    if ((source_.selection & csCustom) && index >= 0 && index == items_.OtherIndex())
        pickCustomColor();
    emit OnChange();
}

void TColorLookupComboBox::pickCustomColor() {
    QColorDialog dialog(this);
    // The dialog starts on white when no earlier colour is known.
    dialog.setCurrentColor(QColorOf(lastColor_ == clNone ? clWhite : lastColor_));
    std::optional<TColor> picked;
    if (RunColorDialog(dialog) == QDialog::Accepted) {
        const QColor color = dialog.currentColor();
        picked = RGBColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                          static_cast<uint8_t>(color.blue()));
    }
    // A cancelled dialog passes an empty optional, and ChooseOther decides the selection from
    // that.
    items_.ChooseOther(picked, maxCustomCount_);
    showItems();
}

QSize TColorLookupComboBox::sizeHint() const {
    return {120, QComboBox::sizeHint().height()};
}

QSize TColorLookupComboBox::minimumSizeHint() const {
    return {40, QComboBox::minimumSizeHint().height()};
}

void TColorLookupComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the frame and arrow; the item itself is
    // drawn into the edit field below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing selected, the box stays empty.
    if (currentIndex() < 0) return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Indexes items_ by the widget's index, which matches because showItems copies every item in
    // order.
    const TColorItem& item = items_.Items()[static_cast<size_t>(currentIndex())];
    DrawColorItem(painter, field,
                  {item.color, item.text, showName_, palette().color(QPalette::Text)});
}

}  // namespace glimmo
