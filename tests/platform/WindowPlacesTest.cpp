// Where a top-level window shows (its frame, or its client area without the shadow margins
// a program draws), and how a program's own coordinates of its window map onto the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/AccessiblePlace.h"
#include "platform/FrameExtents.h"

namespace glimmo {
namespace {

std::string Card32(std::array<uint32_t, 4> values) {
    std::string bytes(sizeof values, '\0');
    std::memcpy(bytes.data(), values.data(), sizeof values);
    return bytes;
}

TEST(FrameExtents, PropertyValuesAreCheckedBeforeUse) {
    const auto read = ReadFrameExtents(32, Card32({26, 24, 23, 29}));
    ASSERT_TRUE(read);
    EXPECT_EQ((std::array<int, 4>{read->Left, read->Right, read->Top, read->Bottom}),
              (std::array<int, 4>{26, 24, 23, 29}));
    EXPECT_FALSE(ReadFrameExtents(8, Card32({1, 1, 1, 1})));
    EXPECT_FALSE(ReadFrameExtents(32, Card32({1, 1, 1, 1}).substr(0, 12)));
    EXPECT_FALSE(ReadFrameExtents(32, Card32({1, 0xFFFFFFFF, 1, 1})));  // -1 as a cardinal
}

TEST(FrameExtents, ShadowsAreCutAndFramesAdded) {
    const TRect frame{99, 80, 461, 405}, client{100, 100, 460, 400};
    const TFrameExtents shadow{26, 24, 23, 29}, openbox{1, 1, 20, 5};
    struct TCase {
        std::optional<TFrameExtents> drawn, manager;
        TRect expected;
    } cases[] = {
        {shadow, std::nullopt, {126, 123, 436, 371}},
        {shadow, TFrameExtents{}, {126, 123, 436, 371}},  // the drawn margins win
        {std::nullopt, openbox, {99, 80, 461, 405}},
        {std::nullopt, std::nullopt, frame},
        {TFrameExtents{200, 200, 0, 0}, openbox, frame},  // nothing left: no answer
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownWindowRect(frame, client, c.drawn, c.manager), c.expected);
}

TEST(AccessiblePlace, ScreenWindowRelativeAndScaledReports) {
    // Under openbox: a frame 1 pixel wide with a title bar; the second window lies at odd
    // screen pixels, which a scale of 2 cannot say exactly.
    const TWindowPlaces even{{299, 180, 661, 425}, {300, 200, 660, 420}, {299, 180, 661, 425}};
    const TWindowPlaces odd{{600, 400, 1322, 865}, {601, 420, 1321, 860}, {600, 400, 1322, 865}};
    const TWindowPlaces oddQt{{600, 400, 1242, 745}, {601, 420, 1241, 740}, {600, 400, 1242, 745}};
    struct TCase {
        const char* what;
        const TWindowPlaces& window;
        TRect reported;
        TPoint control;                  // a control's corner as the program reports it
        std::optional<TPoint> onScreen;  // where it lies
    } cases[] = {
        {"screen pixels, the frame", even, {299, 180, 661, 425}, {10, 10}, TPoint{10, 10}},
        {"screen pixels, the client", even, {300, 200, 660, 420}, {10, 10}, TPoint{10, 10}},
        {"relative to the window", even, {0, 0, 360, 220}, {10, 10}, TPoint{310, 210}},
        {"logical, the client", even, {150, 100, 330, 210}, {160, 110}, TPoint{320, 220}},
        {"logical and relative", even, {0, 0, 180, 110}, {10, 10}, TPoint{320, 220}},
        // GTK 3 at GDK_SCALE=2: the frame reported, its height rounded up, and the controls
        // laid out from the client's corner rounded down.
        {"logical frame, odd", odd, {300, 200, 661, 433}, {310, 220}, TPoint{621, 440}},
        // Qt at QT_SCALE_FACTOR=2: the client reported, its corner rounded up.
        {"logical client, odd", oddQt, {301, 210, 621, 370}, {312, 221}, TPoint{623, 442}},
        {"the size fits, the place not", even, {500, 500, 860, 720}, {0, 0}, std::nullopt},
        {"no rectangle of that size", even, {300, 200, 650, 420}, {0, 0}, std::nullopt},
        {"empty", even, {0, 0, 0, 0}, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto place = PlaceOf(c.reported, c.window);
        ASSERT_EQ(place.has_value(), c.onScreen.has_value()) << c.what;
        if (!place) continue;
        const TRect control =
            place->ToScreen({c.control.X, c.control.Y, c.control.X + 2, c.control.Y + 2});
        EXPECT_EQ((TPoint{control.Left, control.Top}), *c.onScreen) << c.what;
        EXPECT_EQ(place->ToReported(*c.onScreen), c.control) << c.what;
    }
}

}  // namespace
}  // namespace glimmo
