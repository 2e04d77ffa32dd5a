// The program started where no X display can be reached explains itself and exits, rather
// than letting Qt abort the process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace glimmo {
namespace {

struct NoDisplayCase {
    const char* display;  // nullptr: DISPLAY unset
};

class StartWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(StartWithoutDisplay, PrintsOneLineAndExitsWithAnError) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    if (GetParam().display != nullptr) environment.insert("DISPLAY", GetParam().display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(GLIMMO_BINARY, {});
    ASSERT_TRUE(program.waitForFinished(30000));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // no abort, no core
    EXPECT_EQ(program.exitCode(), 1);
    const QString message = QString::fromUtf8(program.readAllStandardError()).trimmed();
    EXPECT_EQ(message.count('\n'), 0) << message.toStdString();
    EXPECT_TRUE(message.contains("X display")) << message.toStdString();
    EXPECT_TRUE(message.contains("Xvfb")) << message.toStdString();
}

// A mistyped option is the caller's error, display or not: status 2, as with a display.
TEST(StartWithoutDisplay, AnUnknownOptionIsReportedBeforeTheDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(GLIMMO_BINARY, {"--bogus"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    const QString message = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(message.contains("unknown option")) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWithoutDisplay,
                         ::testing::Values(NoDisplayCase{nullptr}, NoDisplayCase{":4711"}));

}  // namespace
}  // namespace glimmo
