// The windowed program on a Wayland desktop (headless sway): the frame is a native Wayland
// window, the capture commands that sway allows are offered, a full-screen capture holds
// the screen as grim sees it, without Glimmo's own windows, and a virtual pointer drags a
// region and picks a window on the frozen screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "app/Main.h"
#include "capture/FullScreen.h"
#include "document/Disp.h"
#include "document/DispImage.h"
#include "platform/SwayIpc.h"
#include "platform/SwayTree.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

// Before the application object exists: the session offers no X display.
const bool waylandPlatform = [] { return setenv("QT_QPA_PLATFORM", "wayland", 1) == 0; }();

QImage grimShot(const QString& name) {
    const QString path = QString::fromLocal8Bit(qgetenv("GLIMMO_TEST_OUT")) + "/" + name;
    QProcess grim;
    grim.start("grim", {path});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0) return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QString testProgram(const char* name) {
    return QString::fromLocal8Bit(qgetenv("GLIMMO_TEST_BIN")) + "/" + name;
}

constexpr QRgb Background = 0xFF336699;  // the session's
constexpr QRgb WindowColour = 0xFF11AA55;

// A floating window of one colour over the frame, for every test of the program.
class TSolidWindowShown : public testing::Environment {
  public:
    void SetUp() override {
        window_.start(testProgram("wayland_solid_window"), {"#11aa55"});
        ASSERT_TRUE(window_.waitForStarted(10000));
    }
    void TearDown() override {
        window_.kill();
        window_.waitForFinished(5000);
    }

  private:
    QProcess window_;
};
testing::Environment* const SolidWindow = testing::AddGlobalTestEnvironment(new TSolidWindowShown);

QImage screenWithWindow() {
    QImage screen;
    const bool shown = QTest::qWaitFor(
        [&] {
            screen = grimShot("window.png");
            int count = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    count += screen.pixel(x, y) == WindowColour;
            return count == 400 * 300;
        },
        10000);
    return shown ? screen : QImage();
}

TfrmScreen* shownOverlay() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* overlay = qobject_cast<TfrmScreen*>(widget); overlay && overlay->isVisible())
            return overlay;
    return nullptr;
}

// Once the overlay covers the screen and takes input, a virtual pointer takes the steps;
// an overlay still open after 20 seconds is cancelled, so a lost pointer fails the test
// instead of hanging it.
class TPointerOnOverlay {
  public:
    explicit TPointerOnOverlay(const QStringList& steps) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this, steps] {
            if (TfrmScreen* overlay = shownOverlay(); overlay && overlay->TakesInput()) {
                poll_.stop();
                pointer_.start(testProgram("wayland_virtual_pointer"),
                               QStringList{"1280", "720"} + steps);
            }
        });
        poll_.start();
        QTimer::singleShot(20000, [] {
            if (TfrmScreen* overlay = shownOverlay()) overlay->reject();
        });
    }
    ~TPointerOnOverlay() { pointer_.waitForFinished(5000); }
    TPointerOnOverlay(const TPointerOnOverlay&) = delete;
    TPointerOnOverlay& operator=(const TPointerOnOverlay&) = delete;

  private:
    QTimer poll_;
    QProcess pointer_;
};

QImage imageOf(const TBitmap& bitmap) {
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_RGB32)
        .copy();
}

TEST(FrameOnSway, FullScreenCaptureHoldsTheScreenWithoutTheFrame) {
    ASSERT_TRUE(waylandPlatform);
    EXPECT_TRUE(QGuiApplication::platformName().startsWith("wayland"));
    const QImage before = screenWithWindow();
    ASSERT_FALSE(before.isNull());

    TfrmMain frame;
    Settings.NoWait = true;
    Settings.MouseCapture = false;
    for (TAction* capture : {frame.actFull, frame.actActiveWindow, frame.actWindow, frame.actBorder,
                             frame.actAutoSnap})
        EXPECT_TRUE(capture->isEnabled()) << capture->objectName().toStdString();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 10000));
    // Tiled by sway, the frame covers the whole output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grimShot("shown.png") != before; }, 10000));

    frame.actFull->trigger();
    TfrmDisp* disp = frame.ActiveDisp();
    ASSERT_NE(disp, nullptr);
    const QImage captured = imageOf(disp->imgDisp->Picture());
    ASSERT_EQ(captured.size(), before.size());
    EXPECT_TRUE(captured == before) << "the capture shows more than the screen without Glimmo";
    disp->SetTag(CaptureSaved);
}

// The pointer first appears during the drag, after the screen froze: no cursor in the
// picture, which lies on the background only.
TEST(FrameOnSway, RegionIsTheDraggedRectangle) {
    TfrmMain frame;
    Settings.NoWait = true;
    Settings.MouseCapture = false;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 10000));
    {
        const TPointerOnOverlay pointer({"300,250", "down", "250,200", "150,150", "100,100", "up"});
        frame.actBorder->trigger();
    }
    TfrmDisp* disp = frame.ActiveDisp();
    ASSERT_NE(disp, nullptr) << "the drag made no capture";
    const QImage captured = imageOf(disp->imgDisp->Picture());
    EXPECT_EQ(captured.size(), QSize(201, 151));
    QImage background(201, 151, QImage::Format_RGB32);
    background.fill(Background);
    EXPECT_TRUE(captured == background);
    disp->SetTag(CaptureSaved);
}

TEST(FrameOnSway, WindowPickIsTheWindowUnderThePointer) {
    const QImage screen = screenWithWindow();
    const auto tree = SwayRequest(SwayGetTree, std::chrono::seconds(2));
    ASSERT_TRUE(tree);
    TRect solid;
    for (const TWindowInfo& window : ParseSwayTree(*tree, 1).Windows)
        if (window.Title == "glimmo-solid") solid = window.Rect;
    ASSERT_GT(solid.Width(), 400) << "the floating window is not in sway's tree";
    const QRect expected(solid.Left, solid.Top, solid.Width(), solid.Height());

    TfrmMain frame;
    Settings.NoWait = true;
    Settings.MouseCapture = false;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 10000));
    {
        const QPoint centre = expected.center();
        const TPointerOnOverlay pointer({QString("%1,%2").arg(centre.x() - 5).arg(centre.y()),
                                         QString("%1,%2").arg(centre.x()).arg(centre.y()), "down",
                                         "up"});
        frame.actWindow->trigger();
    }
    TfrmDisp* disp = frame.ActiveDisp();
    ASSERT_NE(disp, nullptr) << "the click picked nothing";
    EXPECT_TRUE(imageOf(disp->imgDisp->Picture()) == screen.copy(expected));
    disp->SetTag(CaptureSaved);
}

// The program's windows carry the desktop entry's name as their app id, whichever
// executable draws them (the window program is glimmo-gui).
TEST(FrameOnSway, WindowsNameTheDesktopEntry) {
    SetUpApplication(*qApp);
    TfrmMain frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 10000));
    std::vector<std::string> appIds;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            appIds.clear();
            if (const auto tree = SwayRequest(SwayGetTree, std::chrono::seconds(2)))
                for (const TWindowInfo& window : ParseSwayTree(*tree, 1).Windows)
                    if (window.Own) appIds.push_back(window.ClassName);
            return !appIds.empty();
        },
        10000));
    for (const std::string& appId : appIds) EXPECT_EQ(appId, "glimmo");
}

}  // namespace
}  // namespace glimmo
