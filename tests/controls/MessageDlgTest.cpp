// A command that fails is reported in the error box and goes no further, in Japanese: an
// internal text only ever as the detail under a sentence that says what failed.
#include "controls/MessageDlg.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "controls/FailureText.h"

#include "support/MessageBoxRecorder.h"

namespace glimmo {
namespace {

TEST(RunReported, AFailureIsShownInTheErrorBoxAndGoesNoFurther) {
    test::MessageBoxRecorder boxes;
    bool ran = false;
    RunReported(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty());

    const std::string full =
        std::string("Cannot write file \"/tmp/a.bmp\". ") + std::strerror(ENOSPC);
    EXPECT_NO_THROW(RunReported(nullptr, [&] { throw std::runtime_error(full); }));
    EXPECT_NO_THROW(RunReported(nullptr, [] {
        throw EFailureReport(QStringLiteral("ファイルを保存できませんでした。"), "Write Error");
    }));
    ASSERT_EQ(boxes.shown.size(), 2u);
    const QString wrapped = boxes.shown[0].text;
    EXPECT_TRUE(wrapped.startsWith(QStringLiteral("操作を最後まで行えませんでした。")))
        << wrapped.toStdString();
    EXPECT_TRUE(wrapped.contains(QStringLiteral("理由：ディスクの空き容量が足りません。")));
    EXPECT_TRUE(wrapped.endsWith(QStringLiteral("詳細：") + QString::fromStdString(full)));
    EXPECT_EQ(boxes.shown[1].text,
              QStringLiteral("ファイルを保存できませんでした。\n\n詳細：Write Error"));
    EXPECT_EQ(boxes.shown[0].title, "Glimmo");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace glimmo
