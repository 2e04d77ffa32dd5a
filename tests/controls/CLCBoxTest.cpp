// The colour lookup combo box: the groups of its list, custom colours, selecting by colour
// and the colour dialog behind "その他...".
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "controls/CLCBox.h"
#include "controls/CLCBoxDraw.h"

namespace glimmo {
namespace {

// Gathers every item text in list order, so a whole list can be checked with one comparison.
QStringList texts(const TColorLookupComboBox& box) {
    QStringList result;
    for (int i = 0; i < box.count(); ++i) result << box.itemText(i);
    return result;
}

// With the default, system and custom groups the list holds 1 + 16 + 1 = 18 items: the default
// item first, then the sixteen system colours, then "その他..." last. The default item's colour is
// clNone, so index 2 is the second system colour.
TEST(ColorLookupComboBox, GroupsComeInTheirOrder) {
    TColorLookupComboBox box;
    box.SetSelection(csSystemJ | csCustom | csDefault);
    const QStringList list = texts(box);
    ASSERT_EQ(list.size(), 18);
    EXPECT_EQ(list.first(), "標準");
    EXPECT_EQ(list[1], "黒");
    EXPECT_EQ(list[16], "白");
    EXPECT_EQ(list.last(), "その他...");
    EXPECT_EQ(box.Items().ColorAt(0), clNone);
    EXPECT_EQ(box.Items().ColorAt(2), clMaroon);

    // Setting a new selection rebuilds the list: with csSystem alone there are only the sixteen
    // English names, with no default item and no "その他..." item.
    box.SetSelection(csSystem);
    EXPECT_EQ(texts(box),
              QStringList({"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
                           "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
}

// The handler runs once, during SetSelection. Only two of the four strings become items: "=$FF"
// has an empty name and "no value" has no '='. "Odd=abc" is still listed, with clNone as its
// colour. That gives 16 + 2 + 1 = 19 items, with 白 at index 15.
TEST(ColorLookupComboBox, ExtendedColorsComeFromTheOwnerAfterTheStandardOnes) {
    TColorLookupComboBox box;
    int calls = 0;
    box.OnLoadExtendedColors = [&](TColorLookupComboBox& sender) {
        ++calls;
        sender.SetExtendedColors({"BtnFace=$8000000F", "=$FF", "no value", "Odd=abc"});
    };
    box.SetSelection(csSystemJ | csCustom | csExtended);
    EXPECT_EQ(calls, 1);
    const QStringList list = texts(box);
    ASSERT_EQ(list.size(), 19);
    EXPECT_EQ(list.mid(15), QStringList({"白", "BtnFace", "Odd", "その他..."}));
    EXPECT_EQ(box.Items().ColorAt(16), static_cast<TColor>(0x8000000F));
    EXPECT_EQ(box.Items().ColorAt(17), clNone);
}

// Custom colours are shown as '$' and six hex digits with the blue byte first, so RGBColor(255,
// 128, 0) reads "$0080FF". After three are kept, a fourth pushes out the oldest. The selected
// $123456 moves from index 17 to 16 and stays selected.
TEST(ColorLookupComboBox, CustomColorsKeepTheNewestBeforeOther) {
    TColorLookupComboBox box;
    box.SetSelection(csSystemJ | csCustom);
    const TColor orange = RGBColor(255, 128, 0);
    for (TColor color : {orange, TColor(0x123456), TColor(0xABCDEF)}) box.AddCustomColor(color);
    EXPECT_EQ(texts(box).mid(16), QStringList({"$0080FF", "$123456", "$ABCDEF", "その他..."}));
    box.SelectColor(0x123456);
    box.AddCustomColor(0x000001);
    EXPECT_EQ(texts(box).mid(16), QStringList({"$123456", "$ABCDEF", "$000001", "その他..."}));
    EXPECT_EQ(box.Items().CustomCount(), 3);
    EXPECT_EQ(box.SelectedColor(), 0x123456);  // the selection follows its item
    EXPECT_EQ(box.currentText(), "$123456");
}

// With csCustom, an unlisted colour becomes a custom item just before "その他..." and is selected.
// Without it the list keeps its 16 items, nothing is selected, and the earlier white selection is
// cleared as well.
TEST(ColorLookupComboBox, SelectColorOfAnUnlistedColour) {
    TColorLookupComboBox withCustom;
    withCustom.SetSelection(csSystemJ | csCustom);
    withCustom.SelectColor(0x00C0FFEE);
    EXPECT_EQ(withCustom.currentText(), "$C0FFEE");
    EXPECT_EQ(withCustom.currentIndex(), withCustom.count() - 2);
    EXPECT_EQ(withCustom.SelectedColor(), 0x00C0FFEE);

    TColorLookupComboBox without;
    without.SelectColor(clWhite);
    without.SelectColor(0x00C0FFEE);
    EXPECT_EQ(without.count(), 16);
    EXPECT_EQ(without.currentIndex(), -1);
    EXPECT_EQ(without.SelectedColor(), clNone);
}

// clNone does not pick the default item, even though that item's colour is clNone. A count of 18
// shows that no custom item was added either.
TEST(ColorLookupComboBox, SelectColorNoneSelectsNothingEvenWithADefaultOfNone) {
    TColorLookupComboBox box;
    box.SetSelection(csDefault | csSystemJ | csCustom);
    box.SelectColor(clRed);
    box.SelectColor(clNone);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.count(), 18);
    EXPECT_EQ(box.SelectedColor(), clNone);
}

// With a maximum of zero, SelectColor adds nothing: 16 system items plus "その他..." make 17, and
// nothing is selected.
TEST(ColorLookupComboBox, NoCustomColourIsKeptWithACountOfZero) {
    TColorLookupComboBox box;
    box.SetSelection(csSystemJ | csCustom);
    box.SetMaxCustomCount(0);
    box.SelectColor(0x00C0FFEE);
    EXPECT_EQ(box.count(), 17);
    EXPECT_EQ(box.itemText(16), "その他...");
    EXPECT_EQ(box.SelectedColor(), clNone);
}

// For the life of the object this replaces how the colour dialog is run. runs counts the calls. An
// empty confirm answers Rejected; otherwise the dialog's colour is set and it answers Accepted.
// The destructor restores the empty runner so later tests are not affected.
struct ColorDialogAnswer {
    std::optional<QColor> confirm;
    int runs = 0;
    ColorDialogAnswer() {
        SetColorDialogRunner([this](QColorDialog& dialog) {
            ++runs;
            if (!confirm) return int(QDialog::Rejected);
            dialog.setCurrentColor(*confirm);
            return int(QDialog::Accepted);
        });
    }
    ~ColorDialogAnswer() { SetColorDialogRunner({}); }
};

// Choosing "その他..." runs the dialog. When it is cancelled, the item just before "その他..." ($000001)
// ends up selected. When it is accepted, the new colour becomes a custom item and is selected, and
// the spy counts one more change.
TEST(ColorLookupComboBox, OtherRunsTheColourDialogThenSelectsTheItemBeforeIt) {
    TColorLookupComboBox box;
    box.SetSelection(csSystemJ | csCustom);
    QSignalSpy changes(&box, &TColorLookupComboBox::OnChange);
    ColorDialogAnswer answer;
    box.AddCustomColor(0x000001);

    box.ChooseItem(box.count() - 1);  // cancelled
    EXPECT_EQ(answer.runs, 1);
    EXPECT_EQ(box.currentText(), "$000001");
    EXPECT_EQ(changes.count(), 1);

    answer.confirm = QColor(255, 128, 0);
    box.ChooseItem(box.count() - 1);
    EXPECT_EQ(box.currentText(), "$0080FF");
    EXPECT_EQ(box.SelectedColor(), RGBColor(255, 128, 0));
    EXPECT_EQ(changes.count(), 2);

    // Without a default item, index 3 is the fourth system colour, so no dialog runs and the run
    // count stays at 2.
    box.ChooseItem(3);  // an ordinary colour opens nothing
    EXPECT_EQ(answer.runs, 2);
    EXPECT_EQ(box.SelectedColor(), clOlive);
}

// Draws one item into a 60×16 image filled with gray beforehand, so any pixel the drawing leaves
// untouched is still gray.
QImage drawnItem(const TColorItemLook& look) {
    QImage image(60, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    DrawColorItem(painter, image.rect(), look);
    return image;
}

TEST(ColorLookupComboBox, ItemsShowAFramedSwatchOfTheCurrentSystemColour) {
    // The provider stub answers 0x00123456 for index 15 only. It is reset right after drawing,
    // before any assertion can fail. The swatch shows QColor(0x56, 0x34, 0x12), so the low byte of
    // the value is red.
    SetSystemColorProvider([](int index) { return index == 15 ? 0x00123456 : 0; });
    const QImage item = drawnItem({clBtnFace, "BtnFace", true, Qt::black});
    SetSystemColorProvider({});
    EXPECT_EQ(item.pixelColor(2, 2), QColor(Qt::black));    // frame from (2, 2)
    EXPECT_EQ(item.pixelColor(25, 13), QColor(Qt::black));  // to (25, height - 3)
    EXPECT_EQ(item.pixelColor(3, 3), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(item.pixelColor(26, 8), QColor(Qt::gray));
    EXPECT_EQ(item.pixelColor(25, 14), QColor(Qt::gray));

    // A clNone item draws a white swatch with a red diagonal.
    const QImage none = drawnItem({clNone, "標準", true, Qt::black});
    EXPECT_EQ(none.pixelColor(4, 3), QColor(Qt::white));
    EXPECT_EQ(none.pixelColor(3, 12), QColor(Qt::red));  // the "no colour" diagonal

    // With the third field false, the whole rectangle is filled with the colour, corner to corner.
    const QImage filled = drawnItem({clRed, "赤", false, Qt::black});
    EXPECT_EQ(filled.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(59, 15), QColor(Qt::red));
}

}  // namespace
}  // namespace glimmo
