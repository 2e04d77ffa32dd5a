// The frame's copy commands, and the copy outliving Glimmo: a child run of this program
// copies a capture and quits the way Glimmo does, and the picture must still paste from
// a real clipboard manager (xfsettingsd, on an X server of the test's own).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "app/Main.h"
#include "dib/GmDIB.h"
#include "dib/GmDIBErrors.h"
#include "document/ClipboardDIB.h"
#include "document/Disp.h"
#include "document/DispCopy.h"
#include "platform/XcbHandles.h"
#include "png/GmPNG.h"
#include "settings/Data.h"
#include "support/ClipboardReader.h"
#include "support/ConfigFolder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PrivateXServer.h"

namespace glimmo {
namespace {

constexpr char ChildVariable[] = "GLIMMO_COPY_TEST_CHILD";

TBitmap smallCapture() {
    TBitmap bitmap(5, 3, pf32bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) bitmap.SetPixel(x, y, RGBColor(x * 60, y * 100, 200));
    return bitmap;
}

// Its bitmap file is larger than one X request (16 MB on Xvfb): Qt's own hand-over at
// shutdown would drop it, the increments of the hand-over before the loop ends carry it.
TBitmap largeCapture() {
    TBitmap bitmap(2600, 2200, pf32bit);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixel(x, y, RGBColor(x & 0xFF, y & 0xFF, (x / 7 + y / 5) & 0xFF));
    return bitmap;
}

const TClipboardDIB* clipboardDIB() {
    return qobject_cast<const TClipboardDIB*>(QGuiApplication::clipboard()->mimeData());
}

class FrameCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings = TSettings{};
        frame.show();
        disp = frame.NewWindow();
        disp->AssignCapture(smallCapture());
        // The commands are enabled by the frame's idle-time update.
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame.actSaveClip4->isEnabled(); }, 10000));
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    test::ConfigFolder config;
    test::MessageBoxRecorder boxes{QMessageBox::No};
    TfrmMain frame;
    TfrmDisp* disp = nullptr;
};

TEST_F(FrameCopy, EachCommandCopiesAtItsDepth) {
    for (TAction* action :
         {frame.actSaveClip1, frame.actSaveClip2, frame.actSaveClip3, frame.actSaveClip4}) {
        action->trigger();
        ASSERT_NE(clipboardDIB(), nullptr);
        EXPECT_EQ(clipboardDIB()->DIB()->BitCount(), action->Tag());
        EXPECT_EQ(action->Tag(), action == frame.actSaveClip1   ? 1
                                 : action == frame.actSaveClip2 ? 4
                                 : action == frame.actSaveClip3 ? 8
                                                                : 24);
    }
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FrameCopy, FailedConversionShowsTheErrorAndLeavesTheClipboardEmpty) {
    frame.actSaveClip4->trigger();
    ASSERT_FALSE(test::ClipboardTargets().isEmpty());
    SetClipboardConversion([](const TBitmap&, int) -> std::unique_ptr<TGmDIB> {
        throw EGmDIBError("TGmDIB.SetPixelFormat: injected failure");
    });
    frame.actSaveClip3->trigger();
    SetClipboardConversion({});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        QStringLiteral("画像をクリップボードにコピーできませんでした。")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith("TGmDIB.SetPixelFormat: injected failure"));
    EXPECT_EQ(boxes.shown[0].title, "Glimmo");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(test::ClipboardTargets().isEmpty());
    EXPECT_EQ(disp->Tag(), 1);
}

// XCB_NONE also while the server does not accept connections yet.
xcb_window_t clipboardManagerOn(const QString& display) {
    TXcbConnection connection(xcb_connect(display.toLocal8Bit().constData(), nullptr));
    if (xcb_connection_has_error(connection.get())) return XCB_NONE;
    const xcb_atom_t manager = InternAtom(connection.get(), "CLIPBOARD_MANAGER");
    if (manager == XCB_ATOM_NONE) return XCB_NONE;
    TXcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), manager), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

bool accepts(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool ok = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return ok;
}

// xfsettingsd needs a session bus; both end when their X server goes away.
struct ManagerSession {
    explicit ManagerSession(const QString& configHome)
        : server(std::make_unique<TPrivateXServer>("1280x720x24", 70, QStringList{"-noreset"})) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", server->Display());
        environment.insert("XDG_CONFIG_HOME", configHome);
        environment.insert("NO_AT_BRIDGE", "1");
        manager.setProcessEnvironment(environment);
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.setStandardOutputFile(QProcess::nullDevice());
    }
    bool Start() {
        // The server's socket appears a little before it accepts clients. (Without
        // -noreset, each probe's disconnection would reset the server under the next.)
        QElapsedTimer wait;
        wait.start();
        while (!accepts(server->Display())) {
            if (wait.elapsed() > 20000) return false;
            QThread::msleep(50);
        }
        manager.start("dbus-run-session",
                      {"--", "xfsettingsd", "--no-daemon", "--disable-wm-check"});
        while (clipboardManagerOn(server->Display()) == XCB_NONE) {
            if (wait.elapsed() > 20000 || manager.state() == QProcess::NotRunning) return false;
            QThread::msleep(50);
        }
        return true;
    }
    ~ManagerSession() {
        server.reset();
        if (!manager.waitForFinished(10000)) manager.kill();
    }
    std::unique_ptr<TPrivateXServer> server;
    QProcess manager;
};

TEST(ClipboardManager, KeepsThePictureAfterGlimmoEnds) {
    if (QStandardPaths::findExecutable("xfsettingsd").isEmpty() ||
        QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "xfsettingsd or dbus-run-session missing: scripts/install-deps.sh --test";
    QTemporaryDir managerConfig;
    ManagerSession session(managerConfig.path());
    ASSERT_TRUE(session.Start()) << "xfsettingsd did not become the clipboard manager";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", session.server->Display());
    environment.insert(ChildVariable, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray childErrors = child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << childErrors.toStdString();
    EXPECT_FALSE(childErrors.contains("clipboard manager")) << childErrors.toStdString();

    const QString display = session.server->Display();
    const test::ClipboardRead bmp = test::ReadClipboard("image/bmp", display);
    ASSERT_TRUE(bmp.ok);
    EXPECT_TRUE(bmp.data == ClipboardBitmapFile(*ConvertForClipboard(largeCapture(), 24)));
    const test::ClipboardRead png = test::ReadClipboard("image/png", display);
    ASSERT_TRUE(png.ok);
    EXPECT_TRUE(test::Decoded(png.data, "PNG") == test::Decoded(bmp.data, "BMP"));
}

// The child: Glimmo's own start and end (the application object, the frame, the event
// loop until the frame has closed), with a copy in between.
int runChild(int argc, char** argv) {
    RegisterGmDIB();
    RegisterGmPNG();
    int result = 0;
    {
        TApplication application(argc, argv);
        test::MessageBoxRecorder boxes(QMessageBox::No);  // "discard the capture?" at close
        TfrmMain frame;
        frame.show();
        frame.NewWindow()->AssignCapture(largeCapture());
        QTimer::singleShot(0, &frame, [&frame] {
            frame.actSaveClip4->trigger();
            frame.close();
        });
        result = application.exec();
        if (!boxes.shown.empty() && boxes.shown.back().icon == QMessageBox::Critical) result = 2;
    }
    UnregisterGmDIB();
    return result;
}

}  // namespace
}  // namespace glimmo

int main(int argc, char** argv) {
    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
    if (qEnvironmentVariableIsSet(glimmo::ChildVariable)) return glimmo::runChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    glimmo::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
