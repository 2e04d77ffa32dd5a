// A command that fails is reported in the error box and goes no further.
#include "controls/MessageDlg.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/MessageBoxRecorder.h"

namespace glimmo {
namespace {

TEST(RunReported, AFailureIsShownInTheErrorBoxAndGoesNoFurther) {
    test::MessageBoxRecorder boxes;
    bool ran = false;
    RunReported(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty());

    EXPECT_NO_THROW(RunReported(nullptr, [] { throw std::runtime_error("Write Error"); }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Write Error");
    EXPECT_EQ(boxes.shown[0].title, "Glimmo");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace glimmo
