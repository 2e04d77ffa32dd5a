// The windowed program on a Wayland desktop (headless sway): the frame is a native Wayland
// window, the capture commands that sway allows are offered, and a full-screen capture
// holds the screen as grim sees it, without Glimmo's own windows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <cstdlib>

#include "app/Main.h"
#include "document/Disp.h"
#include "document/DispImage.h"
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

QImage imageOf(const TBitmap& bitmap) {
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_RGB32)
        .copy();
}

TEST(FrameOnSway, FullScreenCaptureHoldsTheScreenWithoutTheFrame) {
    ASSERT_TRUE(waylandPlatform);
    EXPECT_TRUE(QGuiApplication::platformName().startsWith("wayland"));
    const QImage before = grimShot("before.png");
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

}  // namespace
}  // namespace glimmo
