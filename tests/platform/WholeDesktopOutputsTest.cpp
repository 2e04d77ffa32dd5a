// The outputs laid out to fit a whole-desktop picture: Qt's screens (two, side by side, on
// the offscreen platform) scaled to the picture, or one output where they do not fit.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/WholeDesktopSource.h"

namespace glimmo {
namespace {

struct TLayoutCase {
    int Width, Height;
    std::vector<TOutput> Outputs;
};

class WholeDesktopOutputsTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(WholeDesktopOutputsTest, FitThePicture) {
    const auto outputs = OutputsOfDesktop(GetParam().Width, GetParam().Height);
    ASSERT_EQ(outputs.size(), GetParam().Outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].Name, GetParam().Outputs[i].Name);
        EXPECT_EQ(outputs[i].Rect, GetParam().Outputs[i].Rect) << outputs[i].Name;
        EXPECT_EQ(outputs[i].Primary, GetParam().Outputs[i].Primary) << outputs[i].Name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WholeDesktopOutputsTest,
    ::testing::Values(
        TLayoutCase{
            1440, 600, {{"Left", {0, 0, 800, 600}, true}, {"Right", {800, 0, 1440, 480}, false}}},
        // A fractional scale that Qt itself would report as 2.
        TLayoutCase{
            2160, 900, {{"Left", {0, 0, 1200, 900}, true}, {"Right", {1200, 0, 2160, 720}, false}}},
        TLayoutCase{1920, 1080, {{"desktop", {0, 0, 1920, 1080}, true}}}));

}  // namespace
}  // namespace glimmo

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" GLIMMO_TWO_SCREENS);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
