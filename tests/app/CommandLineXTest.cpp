// The program run with capture options on the real X server: the files, the standard
// output and the clipboard it delivers, its exit statuses and error lines, and that the
// user's settings are read but never written.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <memory>

#include "platform/WindowSystem.h"
#include "support/ClipboardReader.h"
#include "support/PrivateXServer.h"
#include "support/XSupport.h"

namespace glimmo {
namespace {

struct Outcome {
    int status = -1;
    QByteArray output;
    QString error;
    qint64 elapsedMs = 0;
};

class CommandLineX : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        EnsureApplication();
        // An asymmetric scene: a red window with a green child at the top left, and a
        // blue one to the right.
        windows_ = new TTestWindows(
            {"Red one:ff0000:200x150+30+40:00ff00:50x40+10+20", "Blue one:0000ff:90x70+700+300"});
    }
    static void TearDownTestSuite() {
        delete windows_;
        windows_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(folder_.isValid());
        // The user's settings: the run takes its PNG resolution from them.
        QDir().mkpath(config_.filePath("Tavari"));
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Glimmo]\nPngDpi=300\nJpegDpi=150\n");
        file.close();
        settingsBefore_ = readAll(settingsFile());
    }

    void TearDown() override {
        // Never written by a command-line run.
        EXPECT_EQ(readAll(settingsFile()), settingsBefore_);
        EXPECT_EQ(QDir(config_.filePath("Tavari")).entryList(QDir::Files),
                  QStringList{"Glimmo.conf"});
    }

    QString settingsFile() const { return config_.filePath("Tavari/Glimmo.conf"); }
    QString path(const QString& name) const { return folder_.filePath(name); }

    static QByteArray readAll(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments) {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config_.path());
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(folder_.path());
        program->start(GLIMMO_BINARY, arguments);
        return program;
    }

    Outcome run(const QStringList& arguments) {
        QElapsedTimer clock;
        clock.start();
        auto program = start(arguments);
        EXPECT_TRUE(program->waitForFinished(30000));
        Outcome outcome;
        outcome.elapsedMs = clock.elapsed();
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        outcome.status = program->exitCode();
        outcome.output = program->readAllStandardOutput();
        outcome.error = QString::fromUtf8(program->readAllStandardError()).trimmed();
        return outcome;
    }

    static QImage screen() {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    static TTestWindows* windows_;
    QTemporaryDir config_, folder_;
    QByteArray settingsBefore_;
};

TTestWindows* CommandLineX::windows_ = nullptr;

// Pixels only: a PNG's gamma or resolution must not count.
test::DecodedPicture pixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    test::DecodedPicture picture{rgb.width(), rgb.height(), {}};
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) picture.pixels.push_back(rgb.pixel(x, y));
    return picture;
}

TEST_F(CommandLineX, FullScreenFileHoldsTheScreensPixels) {
    const Outcome outcome = run({"--full", "-o", "shot.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    const QImage shot(path("shot.png"), "PNG");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(pixels(shot), pixels(screen()));
    EXPECT_EQ(shot.dotsPerMeterX(), 11811);  // the user's PngDpi 300
}

// On a display split into two monitors with the primary on the right, --region takes the
// coordinates xrandr and xdotool print and reaches the left monitor; --full is the primary
// monitor and --screen the whole desktop.
TEST_F(CommandLineX, RegionTakesDesktopCoordinatesOnAnyMonitor) {
    const TSplitMonitors split;
    const QImage desktop = screen();
    struct TCase {
        QStringList arguments;
        QRect expected;
    };
    const TCase cases[] = {
        {{"--region", "30,40,200,150"}, {30, 40, 200, 150}},        // the red window, left
        {{"--region", "900,250,120,60"}, {900, 250, 120, 60}},      // across both monitors
        {{"--full"}, {960, 0, 960, 1080}},                          // the primary monitor
        {{"--screen"}, {0, 0, desktop.width(), desktop.height()}},  // every monitor
    };
    for (const TCase& c : cases) {
        const Outcome outcome = run(c.arguments + QStringList{"-o", "m.png"});
        ASSERT_EQ(outcome.status, 0) << outcome.error.toStdString();
        EXPECT_EQ(pixels(QImage(path("m.png"), "PNG")), pixels(desktop.copy(c.expected)))
            << c.arguments.join(' ').toStdString();
    }
}

TEST_F(CommandLineX, RegionAsPalettePngIsThatRectangle) {
    const Outcome outcome = run({"--region", "10,10,101,51", "--type", "6", "-o", "r.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.error.toStdString();
    const QByteArray bytes = readAll(path("r.png"));
    ASSERT_GT(bytes.size(), 26);
    EXPECT_EQ(bytes[25], 3);  // IHDR colour type: palette
    const QImage region = QImage::fromData(bytes, "PNG");
    ASSERT_EQ(region.size(), QSize(101, 51));
    // The reduction to 256 colours averages neighbouring colours (the title bar's
    // gradient); the picture must still be that rectangle of the screen.
    const QImage expected = screen().copy(10, 10, 101, 51);
    int far = 0;
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 101; ++x) {
            const QRgb a = region.pixel(x, y), b = expected.pixel(x, y);
            far += std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                   std::abs(qBlue(a) - qBlue(b)) > 16;
        }
    EXPECT_EQ(far, 0);
}

TEST_F(CommandLineX, StandardOutputDecodesAndDelayWaits) {
    const Outcome png = run({"--delay", "500", "--full", "-o", "-"});
    ASSERT_EQ(png.status, 0) << png.error.toStdString();
    EXPECT_GE(png.elapsedMs, 500);
    EXPECT_EQ(QImage::fromData(png.output, "PNG").size(), screen().size());

    const Outcome jpeg = run({"--active", "--type", "5", "-o", "-"});
    ASSERT_EQ(jpeg.status, 0) << jpeg.error.toStdString();
    EXPECT_TRUE(jpeg.output.startsWith("\xFF\xD8\xFF\xE0"));
    EXPECT_FALSE(QImage::fromData(jpeg.output, "JPEG").isNull());
    EXPECT_EQ(QImage::fromData(jpeg.output, "JPEG").dotsPerMeterX(), 5905);  // JpegDpi 150
}

TEST_F(CommandLineX, CopyServesAnEightBitBitmapUntilAnotherProgramTakesTheClipboard) {
    auto program = start({"--full", "--copy", "8"});
    QElapsedTimer clock;
    clock.start();
    while (!test::ClipboardTargets().contains("image/bmp") && clock.elapsed() < 20000)
        QThread::msleep(50);
    const test::ClipboardRead read = test::ReadClipboard("image/bmp");
    ASSERT_TRUE(read.ok);
    const test::BitmapFileInfo info = test::ParseBitmapFile(read.data);
    EXPECT_EQ(info.bitCount, 8);
    EXPECT_EQ(info.width, screen().width());
    EXPECT_EQ(program->state(), QProcess::Running);  // reading does not end it

    // Another program copies something (xclip stamps its claim with the server's time).
    QProcess other;
    other.start("xclip", {"-selection", "clipboard", "-i", "-quiet"});
    ASSERT_TRUE(other.waitForStarted());
    other.write("mine");
    other.closeWriteChannel();
    clock.restart();
    while (test::ReadClipboard("STRING").data != "mine" && clock.elapsed() < 20000)
        QThread::msleep(50);
    EXPECT_EQ(test::ReadClipboard("STRING").data, "mine")
        << other.readAllStandardError().toStdString();
    // It may have ended already while the event loop ran above.
    EXPECT_TRUE(program->state() == QProcess::NotRunning || program->waitForFinished(20000));
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    other.kill();
    other.waitForFinished();
}

TEST_F(CommandLineX, EscapeOnThePickCancelsWithStatusOne) {
    for (const QString option : {"--pick", "--pick-control"}) {
        auto program = start({option, "-o", "p.png"});
        ASSERT_TRUE(program->waitForStarted());
        const QString pid = QString::number(program->processId());
        // The overlay must have the keyboard before the key goes out.
        QElapsedTimer clock;
        clock.start();
        while (QString::fromStdString(glimmo::Run("xdotool", {"getwindowfocus", "getwindowpid"}))
                       .trimmed() != pid &&
               clock.elapsed() < 20000)
            QThread::msleep(50);
        glimmo::Run("xdotool", {"key", "Escape"});
        ASSERT_TRUE(program->waitForFinished(20000)) << option.toStdString();
        EXPECT_EQ(program->exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(program->readAllStandardError()).trimmed(),
                  "glimmo: the pick was cancelled");
        EXPECT_FALSE(QFile::exists(path("p.png")));
    }
}

// A window manager that points _NET_ACTIVE_WINDOW at the root has no active window: the
// run says so and fails, rather than saving the whole screen.
TEST_F(CommandLineX, ActiveWindowAtTheRootIsAFailure) {
    // The window manager has given the focus to a window first (after the focus it gives
    // to newly mapped windows), so that it does not overwrite the root a moment later; its
    // value comes back afterwards.
    const uint32_t red = windows_->Find("Red one");
    glimmo::Run("xdotool", {"windowactivate", QString::number(red)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowSystem().ForegroundWindow() == red; }, 5000));
    SetActiveWindowProperty(RootWindow());
    const Outcome outcome = run({"--active", "-o", "a.png"});
    SetActiveWindowProperty(red);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.error, "glimmo: there is no active window on the screen to capture");
    EXPECT_FALSE(QFile::exists(path("a.png")));
}

// The display going away during a pick, or under the windowed program, is a failure of
// its own, not a cancelled pick.
TEST_F(CommandLineX, LostDisplayIsAFailure) {
    for (const QStringList& arguments : {QStringList{"--pick", "-o", "p.png"}, QStringList{}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TPrivateXServer server("640x480x24", 170);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config_.path());
        environment.insert("DISPLAY", server.Display());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder_.path());
        program.start(GLIMMO_BINARY, arguments);
        ASSERT_TRUE(program.waitForStarted());
        // The program is up once a window of it is shown on that display.
        QProcess search;
        search.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        do {
            QThread::msleep(50);
            search.start("xdotool", {"search", "--onlyvisible", "--pid",
                                     QString::number(program.processId())});
            search.waitForFinished(5000);
        } while (search.readAllStandardOutput().trimmed().isEmpty() && clock.elapsed() < 20000);
        server.Stop();
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()).trimmed(),
                  "glimmo: the connection to the X display was lost");
        EXPECT_FALSE(QFile::exists(path("p.png")));
    }
}

struct FailureCase {
    QStringList arguments;
    int status;
    const char* messagePart;
    bool noDisplay = false;
};

class CommandLineFailure : public CommandLineX,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandLineFailure, OneLineOnErrorOutputAndItsStatus) {
    QStringList arguments = GetParam().arguments;
    std::unique_ptr<QProcess> program;
    Outcome outcome;
    if (GetParam().noDisplay) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config_.path());
        environment.insert("DISPLAY", ":4711");
        environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(GLIMMO_BINARY, arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        outcome.status = process.exitCode();
        outcome.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    } else {
        outcome = run(arguments);
    }
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.error.count('\n'), 0) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.startsWith("glimmo: ")) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.contains(GetParam().messagePart)) << outcome.error.toStdString();
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{{"--full", "-o", "/etc/hostname/x.png"}, 3, "/etc/hostname/x.png"},
        FailureCase{{"--full", "--type", "7", "-o", "."}, 3, "\".\""},
        FailureCase{{"--region", "1900,10,101,51", "-o", "r.png"}, 2, "within the desktop"},
        FailureCase{{"--full", "--copy", "8", "-o", "a.png"}, 2, "together"},
        // A mistyped option is not the windowed program's either: no window opens.
        FailureCase{{"--ful"}, 2, "unknown option \"--ful\""},
        FailureCase{{"--full", "-o", "a.png"}, 3, "X display", true}));

}  // namespace
}  // namespace glimmo
