/*
 * Builds and maintains the ordered item list of the colour combo box. Build fills it from a
 * TSource group by group, and AddCustomColor inserts picked colours just before the "その他..."
 * entry, which Build appends last and which stays last. The select methods keep selected_ on the
 * same item while items are inserted or erased. The index arithmetic relies on custom items
 * sitting directly before "その他...".
 */
#include "controls/CLCBoxItems.h"

#include <array>

namespace glimmo {
namespace {

struct TStandardColor {
    TColor color;
    const char* english;
    const char* japanese;
};

constexpr std::array<TStandardColor, 16> StandardColors{{
    {clBlack, "Black", "黒"},
    {clMaroon, "Maroon", "茶色"},
    {clGreen, "Green", "緑"},
    {clOlive, "Olive", "オリーブ"},
    {clNavy, "Navy", "紺"},
    {clPurple, "Purple", "紫"},
    {clTeal, "Teal", "青緑"},
    {clGray, "Gray", "灰色"},
    {clSilver, "Silver", "銀色"},
    {clRed, "Red", "赤"},
    {clLime, "Lime", "黄緑"},
    {clYellow, "Yellow", "黄"},
    {clBlue, "Blue", "青"},
    {clFuchsia, "Fuchsia", "赤紫"},
    {clAqua, "Aqua", "水色"},
    {clWhite, "White", "白"},
}};

}  // namespace

// The top byte is masked off and the value is padded to six digits, so 0x80FF gives "$0080FF".
QString CustomColorText(TColor color) {
    return QStringLiteral("$%1")
        .arg(static_cast<uint32_t>(color) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper();
}

TColor ExtendedColorValue(const QString& value) {
    return TryStrToInt(value.toStdString()).value_or(clNone);
}

void TColorItemList::Build(const TSource& source) {
    items_.clear();
    selected_ = -1;
    customCount_ = 0;
    hasOther_ = false;
    if (source.selection & csDefault)
        items_.push_back({QStringLiteral("標準"), source.defaultColor});
    // Both name groups may be set; the sixteen colours then appear twice, English names first.
    for (const TColorSelectionItem names : {csSystem, csSystemJ}) {
        if (!(source.selection & names)) continue;
        for (const TStandardColor& standard : StandardColors)
            items_.push_back(
                {QString::fromUtf8(names == csSystem ? standard.english : standard.japanese),
                 standard.color});
    }
    if (source.selection & csExtended) {
        for (const QString& line : source.extendedColors) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // A line with "=" first, or with no "=" (index -1), is skipped; a value that is no
            // number still adds an item, with clNone.
            if (equals <= 0) continue;  // no name before "="
            items_.push_back({line.left(equals), ExtendedColorValue(line.mid(equals + 1))});
        }
    }
    if (source.selection & csCustom) {
        items_.push_back({QStringLiteral("その他..."), clNone});
        hasOther_ = true;
    }
}

int TColorItemList::AddCustomColor(TColor color, int maxCustomCount) {
    // With a count of 0 the rule "drop the oldest" would reach "その他..." itself.
    if (!hasOther_ || maxCustomCount <= 0) return -1;
    if (customCount_ >= maxCustomCount) {
        // Newer custom items are inserted nearer "その他...", so the oldest is furthest away: with
        // "その他..." at 9 and 3 custom items, the oldest is at 6.
        const int oldest = OtherIndex() - customCount_;
        items_.erase(items_.begin() + oldest);
        --customCount_;
        // The erase shifts the indexes after it: a dropped selection is cleared, and a later
        // selection moves up by one.
        if (selected_ == oldest)
            selected_ = -1;
        else if (selected_ > oldest)
            --selected_;
    }
    const int index = OtherIndex();
    items_.insert(items_.begin() + index, {CustomColorText(color), color});
    ++customCount_;
    // The insert pushes the item at index and everything after it, "その他..." included, one place
    // on.
    if (selected_ >= index) ++selected_;
    return index;
}

int TColorItemList::IndexOf(TColor color) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].color == color) return static_cast<int>(i);
    return -1;
}

int TColorItemList::SelectColor(TColor color, int maxCustomCount) {
    // clNone is never looked up, since "その他..." itself carries clNone and would match.
    int index = color == clNone ? -1 : IndexOf(color);
    if (index < 0 && color != clNone) index = AddCustomColor(color, maxCustomCount);
    selected_ = index;
    return index;
}

void TColorItemList::ChooseOther(std::optional<TColor> picked, int maxCustomCount) {
    if (picked) AddCustomColor(*picked, maxCustomCount);
    // This selects the custom item just added, or whatever precedes "その他..." when nothing was
    // added; without "その他..." the index is -2, which Select turns into -1.
    Select(OtherIndex() - 1);
}

void TColorItemList::Select(int index) {
    selected_ = index >= 0 && index < Count() ? index : -1;
}

TColor TColorItemList::ColorAt(int index) const {
    if (index < 0 || index >= Count()) return clNone;
    return items_[static_cast<size_t>(index)].color;
}

}  // namespace glimmo
