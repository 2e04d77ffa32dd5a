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
    const TRect frame{299, 180, 661, 425}, client{300, 200, 660, 420};
    struct TCase {
        TRect reported;
        std::optional<TPoint> corner;  // where the reported (10, 10) lies on the screen
    } cases[] = {
        {{299, 180, 661, 425}, TPoint{10, 10}},  // screen pixels, the frame
        {{300, 200, 660, 420}, TPoint{10, 10}},  // screen pixels, the client area
        {{0, 0, 360, 220}, TPoint{310, 210}},    // relative to the window
        {{150, 100, 330, 210}, TPoint{20, 20}},  // logical pixels at scale 2
        {{0, 0, 180, 110}, TPoint{320, 220}},    // both
        {{500, 500, 860, 720}, std::nullopt},    // the size fits, the place not
        {{300, 200, 650, 420}, std::nullopt},    // no rectangle of that size
        {{0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto place = PlaceOf(c.reported, {frame, client});
        ASSERT_EQ(place.has_value(), c.corner.has_value()) << c.reported.Left;
        if (!place) continue;
        const TRect onScreen = place->ToScreen({10, 10, 12, 12});
        EXPECT_EQ((TPoint{onScreen.Left, onScreen.Top}), *c.corner) << c.reported.Left;
        EXPECT_EQ(place->ToReported(*c.corner), (TPoint{10, 10}));
    }
}

}  // namespace
}  // namespace glimmo
