// Grabs, window lists, cursor and the selection overlay on a real X server (Xvfb+openbox).
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "capture/Zoom.h"
#include "platform/WindowSystem.h"
#include "platform/XcbWindowSystem.h"
#include "settings/Data.h"
#include "support/PrivateXServer.h"
#include "support/XSupport.h"
#include "toolkit/PixelBuffer.h"

namespace glimmo {
namespace {

constexpr TColor Red = RGBColor(255, 0, 0), Green = RGBColor(0, 255, 0), Blue = RGBColor(0, 0, 255);

// The overlay takes input once it is shown and has the keyboard.
bool OverlayReady(const TfrmScreen* overlay) {
    return overlay->isVisible() && overlay->isActiveWindow();
}

class CaptureX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        Settings = DefaultSettings();
        Settings.MouseCapture = false;
        Settings.ShowHint = false;
        windows_ = std::make_unique<TTestWindows>(QStringList{
            "Red one:ff0000:200x150+100+100:00ff00:50x40+10+20", "ct:日本:0000ff:300x200+500+300"});
        red_ = windows_->Find("Red one");
    }
    void TearDown() override { windows_.reset(); }

    // Runs the overlay with the given xdotool input; returns it after its modal loop.
    std::unique_ptr<TfrmScreen> RunOverlay(bool region, bool control, const QStringList& input) {
        const TOverlayMode mode = region    ? TOverlayMode::Region
                                  : control ? TOverlayMode::Control
                                            : TOverlayMode::Window;
        auto overlay = std::make_unique<TfrmScreen>(TOverlayOptions{mode, false, false});
        XdotoolWhen([o = overlay.get()] { return OverlayReady(o); }, input);
        QTimer::singleShot(20000, overlay.get(), &QDialog::reject);  // never hang
        overlay->exec();
        return overlay;
    }

    // Closes the test windows and grabs until the red one's Client area is gone from the
    // screen: a grab that writes into pictures still held would change them now.
    void CloseWindowsAndGrab(const TRect& client) {
        windows_.reset();
        std::unique_ptr<TBitmap> after;
        for (int tries = 0; tries < 100; ++tries) {
            Settle(20);
            after = GrabWindow(false, false);
            if (after->Pixel(client.Left + 5, client.Top + 5) != Red) break;
        }
        EXPECT_NE(after->Pixel(client.Left + 5, client.Top + 5), Red);
    }

    std::unique_ptr<TTestWindows> windows_;
    uint32_t red_ = 0;
};

TEST_F(CaptureX11, FullScreenGrabHoldsTheKnownPixels) {
    const auto bitmap = GrabWindow(false, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap->Width(), 1920);
    EXPECT_EQ(bitmap->Height(), 1080);
    const TRect client = windows_->ClientRect(red_);
    EXPECT_EQ(bitmap->Pixel(client.Left + 5, client.Top + 5), Red);
    EXPECT_EQ(bitmap->Pixel(client.Left + 15, client.Top + 25), Green);
    EXPECT_EQ(bitmap->Pixel(client.Right - 1, client.Bottom - 1), Red);
}

// Every grab passes through the connection's one shared segment: a later grab must never
// write into a picture still held. Each grab makes exactly one block of pixel memory.
TEST_F(CaptureX11, HeldGrabsKeepTheirPixelsWhileTheScreenChanges) {
    const TRect client = windows_->ClientRect(red_);
    std::vector<std::unique_ptr<TBitmap>> held;
    for (int i = 0; i < 3; ++i) {
        const uint64_t blocks = PixelBlocksAllocated();
        held.push_back(GrabWindow(false, false));
        EXPECT_EQ(PixelBlocksAllocated() - blocks, 1u) << "grab " << i;
    }
    CloseWindowsAndGrab(client);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i]->Pixel(client.Left + 5, client.Top + 5), Red) << "grab " << i;
        EXPECT_EQ(held[i]->Pixel(client.Left + 15, client.Top + 25), Green) << "grab " << i;
    }
    const TBitmap copy(*held.front());
    held.clear();
    EXPECT_EQ(copy.Pixel(client.Left + 5, client.Top + 5), Red);
}

// A one-shot program's grabs keep the segment the pixels came in, no copy made: each grab
// gets a segment of its own, so a later one never writes into a picture still held.
TEST_F(CaptureX11, OneShotGrabsKeepTheirSegmentsAsTheirPixels) {
    struct OneShot {
        OneShot() { WindowSystem().SetOneShot(true); }
        ~OneShot() { WindowSystem().SetOneShot(false); }
    } oneShot;
    const TRect client = windows_->ClientRect(red_);
    const uint64_t blocks = PixelBlocksAllocated();
    auto whole = GrabWindow(false, false);
    auto area =
        GrabArea({client.Left + 3, client.Top + 5, client.Left + 40, client.Top + 47}, false);
    EXPECT_EQ(PixelBlocksAllocated(), blocks);
    ASSERT_EQ(area->Width(), 37);
    CloseWindowsAndGrab(client);
    EXPECT_EQ(whole->Pixel(client.Left + 5, client.Top + 5), Red);
    EXPECT_EQ(whole->Pixel(client.Left + 15, client.Top + 25), Green);
    EXPECT_EQ(area->Pixel(0, 0), Red);
    EXPECT_EQ(area->Pixel(12, 20), Green);
    const TBitmap copy(*area);
    area.reset();
    EXPECT_EQ(copy.Pixel(12, 20), Green);
}

TEST_F(CaptureX11, ActiveWindowIsItsFrameRectangle) {
    ASSERT_TRUE(ActivateAndWait(red_));
    const auto bitmap = GrabWindow(true, false);
    ASSERT_NE(bitmap, nullptr);
    const TRect frame = windows_->FrameRect(red_);
    const TRect client = windows_->ClientRect(red_);
    EXPECT_EQ(bitmap->Width(), frame.Width());
    EXPECT_EQ(bitmap->Height(), frame.Height());
    EXPECT_GT(frame.Height(), client.Height());  // the title bar is part of it
    EXPECT_EQ(bitmap->Pixel(client.Left - frame.Left, client.Top - frame.Top), Red);
}

// A window that names the shadow it draws inside itself shows without it, in the list and
// in the active-window capture; a window with a frame of a window manager's shows with it.
TEST_F(CaptureX11, WindowsShowWithoutDrawnShadowsAndWithTheirFrames) {
    const TTestWindows more({"--drawn-margins=20,22,10,30", "Shadowed:00ff00:300x200+900+100",
                             "--override", "--frame=4,6,24,8", "Framed:0000ff:200x100+900+500"});
    const uint32_t shadowed = more.Find("Shadowed"), framed = more.Find("Framed");
    const TRect client = more.ClientRect(shadowed);
    const TRect shown{client.Left + 20, client.Top + 10, client.Right - 22, client.Bottom - 30};
    const auto list = BuildWindowList(WindowSystem());
    const auto rectOf = [&](uint32_t window) {
        const auto entry = std::find_if(list.begin(), list.end(),
                                        [&](const TWinRect& e) { return e.Handle == window; });
        return entry == list.end() ? TRect{} : entry->Rect;
    };
    EXPECT_EQ(rectOf(shadowed), shown);
    EXPECT_EQ(rectOf(framed), (TRect{900 - 4, 500 - 24, 900 + 200 + 6, 500 + 100 + 8}));
    ASSERT_TRUE(ActivateAndWait(shadowed));
    const auto active = GrabWindow(true, false);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Width(), shown.Width());
    EXPECT_EQ(active->Height(), shown.Height());
}

TEST_F(CaptureX11, WindowListHasFramesTitlesAndChildren) {
    const auto list = BuildWindowList(WindowSystem());
    const TRect frame = windows_->FrameRect(red_);
    const TRect client = windows_->ClientRect(red_);
    auto red =
        std::find_if(list.begin(), list.end(), [&](const TWinRect& e) { return e.Handle == red_; });
    ASSERT_NE(red, list.end());
    EXPECT_EQ(red->Title, "Red one");
    EXPECT_EQ(red->ClassText, "{GlimmoTest}");
    EXPECT_EQ(red->Rect, frame);
    ASSERT_NE(red + 1, list.end());
    EXPECT_EQ(red[1].Parent, red_);
    EXPECT_EQ(red[1].Rect,
              (TRect{client.Left + 10, client.Top + 20, client.Left + 60, client.Top + 60}));
    // The second window names itself in compound text only, like Xt programs.
    const TRect blue{500, 300, 800, 500};
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const TWinRect& e) {
        return e.Title == "日本" && PtInRect(e.Rect, {blue.Left, blue.Top});
    }));
    EXPECT_EQ(list.back().Title, DesktopTitle);
}

TEST_F(CaptureX11, CursorIsPaintedWithItsHotspotOnThePointer) {
    const TRect client = windows_->ClientRect(red_);
    const TPoint pointer{client.Left + 100, client.Top + 70};
    MovePointer(pointer.X, pointer.Y);
    const auto cursor = WindowSystem().CursorImage();
    ASSERT_TRUE(cursor);
    const auto plain = GrabWindow(false, false);
    const auto with = GrabWindow(false, true);
    // Every opaque cursor pixel lands at pointer - hotspot + its place in the image.
    int checked = 0;
    for (int y = 0; y < cursor->Height; ++y)
        for (int x = 0; x < cursor->Width; ++x) {
            const uint32_t argb = cursor->Pixels[y * cursor->Width + x];
            if ((argb >> 24) != 0xFF) continue;
            const int sx = pointer.X - cursor->HotX + x, sy = pointer.Y - cursor->HotY + y;
            EXPECT_EQ(with->Pixel(sx, sy), RGBColor(argb >> 16, argb >> 8, argb)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(with->Pixel(pointer.X - cursor->HotX - 1, pointer.Y),
              plain->Pixel(pointer.X - cursor->HotX - 1, pointer.Y));
}

TEST_F(CaptureX11, WindowAndControlPicks) {
    const TRect frame = windows_->FrameRect(red_);
    const TRect client = windows_->ClientRect(red_);
    const QString x = QString::number(client.Left + 20), y = QString::number(client.Top + 30);
    const QStringList click{"mousemove", x, y, "click", "1"};

    auto window = RunOverlay(false, false, click);
    ASSERT_TRUE(window->Accepted());
    auto picked = window->GetSelection();
    EXPECT_EQ(picked->Width(), frame.Width());
    EXPECT_EQ(picked->Height(), frame.Height());

    auto control = RunOverlay(false, true, click);
    ASSERT_TRUE(control->Accepted());
    picked = control->GetSelection();
    EXPECT_EQ(picked->Width(), 50);
    EXPECT_EQ(picked->Height(), 40);
    EXPECT_EQ(picked->Pixel(0, 0), Green);
    EXPECT_EQ(control->Selector().HintText(), "Red one");
}

// On a display split into two monitors, the whole-screen grab, the overlay and its window
// list keep to the primary one, here the right half, which does not start at the corner.
TEST_F(CaptureX11, SplitDisplayKeepsToThePrimaryMonitor) {
    const TSplitMonitors split;
    const TRect screen = WindowSystem().ScreenRect();
    EXPECT_EQ(screen.Left, 960);
    EXPECT_EQ(screen.Width(), 960);
    EXPECT_EQ(screen.Height(), 1080);

    TTestWindows right({"Blue one:0000ff:200x150+1300+300"});
    const uint32_t blue = right.Find("Blue one");
    const TRect client = right.ClientRect(blue);
    const auto bitmap = GrabWindow(false, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 960);
    EXPECT_EQ(bitmap->Pixel(client.Left - 960 + 5, client.Top + 5), Blue);

    const auto window = RunOverlay(false, false,
                                   {"mousemove", QString::number(client.Left + 20),
                                    QString::number(client.Top + 30), "click", "1"});
    ASSERT_TRUE(window->Accepted());
    const auto picked = window->GetSelection();
    EXPECT_EQ(picked->Width(), right.FrameRect(blue).Width());
    EXPECT_EQ(picked->Pixel(client.Left - right.FrameRect(blue).Left + 5,
                            client.Top - right.FrameRect(blue).Top + 5),
              Blue);
}

TEST_F(CaptureX11, RegionDragTakesThePixelsBetweenTheCorners) {
    const TRect client = windows_->ClientRect(red_);
    const int left = client.Left - 20, top = client.Top + 10;  // from the desktop into red
    const int right = client.Left + 30, bottom = client.Top + 50;
    auto n = [](int v) { return QString::number(v); };
    // Dragged from the lower right to the upper left, as the harder direction.
    auto overlay =
        RunOverlay(true, false,
                   {"mousemove", n(right), n(bottom), "mousedown", "1", "mousemove", n(right - 20),
                    n(bottom - 20), "mousemove", n(left), n(top), "mouseup", "1"});
    ASSERT_TRUE(overlay->Accepted());
    const auto region = overlay->GetSelection();
    EXPECT_EQ(region->Width(), right - left + 1);
    EXPECT_EQ(region->Height(), bottom - top + 1);
    EXPECT_EQ(region->Pixel(20, 0), Red);  // client.Left, top
    EXPECT_EQ(region->Pixel(region->Width() - 1, region->Height() - 1), Green);
    ASSERT_NE(overlay->Zoom(), nullptr);
    EXPECT_EQ(overlay->Zoom()->PanelText(0).toStdString(),
              "X:" + std::to_string(left) + " Y:" + std::to_string(top));
}

TEST_F(CaptureX11, TooltipNamesTheWindowWhenShowHintIsOn) {
    const TRect client = windows_->ClientRect(red_);
    for (bool showHint : {true, false}) {
        TfrmScreen overlay({TOverlayMode::Window, false, showHint});
        QString seen;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return OverlayReady(&overlay); }, 10000));
            MovePointer(client.Left + 90, client.Top + 90);
            if (showHint) {
                EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
            } else {
                // No condition marks a hint that never comes: two refreshes of the hint
                // (one a second) pass without one.
                QTest::qWait(2000);
            }
            seen = QToolTip::isVisible() ? QToolTip::text() : QString();
            QProcess::startDetached("xdotool", {"key", "Escape"});
        });
        QTimer::singleShot(30000, &overlay, &QDialog::reject);  // never hang
        overlay.exec();
        EXPECT_EQ(seen, showHint ? "Red one" : "") << showHint;
    }
}

// A region that lies under the magnifier can still be dragged: the magnifier lets the
// pointer through and steps aside when the pointer comes near.
TEST_F(CaptureX11, RegionUnderTheMagnifierCanBeDragged) {
    auto overlay = RunOverlay(true, false,
                              {"mousemove", "700", "250", "mousedown", "1", "mousemove", "760",
                               "300", "mousemove", "800", "330", "mouseup", "1"});
    ASSERT_TRUE(overlay->Accepted());
    const auto region = overlay->GetSelection();
    EXPECT_EQ(region->Width(), 101);
    EXPECT_EQ(region->Height(), 81);
    ASSERT_NE(overlay->Zoom(), nullptr);
    const qreal ratio = overlay->devicePixelRatioF();  // the widget's units, not pixels
    EXPECT_FALSE(overlay->Zoom()->geometry().contains(QPointF(800 / ratio, 330 / ratio).toPoint()));
}

// Where the hint is on the screen: Qt's tooltip is a top-level label of its own.
QPoint TooltipPosition() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible()) return window->pos();
    return {};
}

// The hint follows the pointer on its one-second refresh, also while it names the same
// window, rather than staying where it first appeared.
TEST_F(CaptureX11, TooltipFollowsThePointer) {
    const TRect client = windows_->ClientRect(red_);
    TfrmScreen overlay({TOverlayMode::Window, false, true});
    QPoint first, second;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return OverlayReady(&overlay); }, 10000));
        MovePointer(client.Left + 30, client.Top + 30);
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
        first = TooltipPosition();
        MovePointer(client.Left + 150, client.Top + 110);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QToolTip::isVisible() && TooltipPosition() != first; }, 5000));
        second = TooltipPosition();
        QProcess::startDetached("xdotool", {"key", "Escape"});
    });
    QTimer::singleShot(30000, &overlay, &QDialog::reject);  // never hang
    overlay.exec();
    // 120 and 80 screen pixels further; the tip's place is in the widgets' units.
    const qreal ratio = overlay.devicePixelRatioF();
    EXPECT_GE((second.x() - first.x()) * ratio, 100) << first.x() << "," << first.y();
    EXPECT_GE((second.y() - first.y()) * ratio, 60) << second.x() << "," << second.y();
}

// What the hint shows, as the reader sees it: the label's rich text rendered to plain text.
QString ShownTooltipText() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(window);
        if (!label || !window->inherits("QTipLabel") || !window->isVisible()) continue;
        if (!Qt::mightBeRichText(label->text())) return label->text();
        QTextDocument rendered;
        rendered.setHtml(label->text());
        return rendered.toPlainText();
    }
    return {};
}

// Other programs choose their titles: markup in one is shown as text, and a picture it
// names is never loaded (/dev/zero would be read for ever).
TEST_F(CaptureX11, HintShowsMarkupInTitlesAsText) {
    const QStringList titles = {"<img src=\"/dev/zero\">x", "<b>bold</b> & more"};
    TTestWindows marked(
        {titles[0] + ":00ff00:200x150+1100+100", titles[1] + ":0000ff:200x150+1100+400"});
    for (const QString& title : titles) {
        const TRect client = marked.ClientRect(marked.Find(title));
        TfrmScreen overlay({TOverlayMode::Window, false, true});
        QString seen;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return OverlayReady(&overlay); }, 10000));
            MovePointer(client.Left + 50, client.Top + 50);
            EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
            seen = ShownTooltipText();
            QProcess::startDetached("xdotool", {"key", "Escape"});
        });
        QTimer::singleShot(30000, &overlay, &QDialog::reject);  // never hang
        overlay.exec();
        EXPECT_EQ(seen, title);
    }
}

// A program with thousands of child windows must not hold the pick up: each child costs a
// few requests, sent a level at a time, and only a pick of controls reads their names.
TEST_F(CaptureX11, ManyChildWindowsCostAFewRequestsEach) {
    constexpr int Children = 3000;
    TTestWindows many({"--children=" + QString::number(Children), "Many:808080:300x200+1200+600"});
    const uint32_t parent = many.Find("Many");
    auto& x11 = dynamic_cast<TXcbWindowSystem&>(WindowSystem());
    for (const bool control : {false, true}) {
        const uint32_t before = x11.RequestsSent();
        const auto list = BuildWindowList(x11, control);
        const uint32_t requests = x11.RequestsSent() - before;
        const auto listed = std::count_if(list.begin(), list.end(),
                                          [&](const TWinRect& e) { return e.Parent == parent; });
        EXPECT_EQ(listed, Children) << control;
        // Place and children of each: four requests; the names three more.
        EXPECT_LT(requests, (control ? 8 : 5) * Children) << control;
    }
}

// Our windows are known by their ids: a program that puts our process id into
// _NET_WM_PID is still listed, and the pointer over it is still drawn.
TEST_F(CaptureX11, OwnWindowsAreKnownByTheirIdsNotByAProcessId) {
    TTestWindows claiming({"--pid=" + QString::number(QCoreApplication::applicationPid()),
                           "Claims us:ffff00:200x150+1200+100"});
    const uint32_t claimer = claiming.Find("Claims us");
    QWidget mine;
    mine.setWindowTitle("Ours");
    mine.setGeometry(1200, 500, 200, 150);
    mine.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine.windowHandle()->isExposed(); }, 10000));
    const auto ours = static_cast<uint32_t>(mine.winId());
    const auto list = BuildWindowList(WindowSystem());
    auto listed = [&](uint32_t window) {
        return std::any_of(list.begin(), list.end(),
                           [&](const TWinRect& e) { return e.Handle == window; });
    };
    EXPECT_TRUE(listed(claimer));
    EXPECT_FALSE(listed(ours));
    // What the cursor test asks of the window under the pointer.
    EXPECT_FALSE(WindowSystem().WindowInfo(claimer).Own);
    EXPECT_TRUE(WindowSystem().WindowInfo(ours).Own);
}

// Hiding is not over when the window is unmapped: the windows below (or a compositing
// manager) must paint the screen without it first, which the watch waits for.
TEST_F(CaptureX11, HiddenWindowIsGoneOnlyAfterTheScreenWasPainted) {
    QWidget mine;
    mine.setGeometry(150, 150, 300, 200);
    mine.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine.windowHandle()->isExposed(); }, 10000));
    const auto handle = static_cast<TWindowHandle>(mine.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowSystem().WindowInfo(handle).Visible; }, 10000));
    const auto watch = WindowSystem().WatchHiding(handle);
    EXPECT_FALSE(watch->Gone());
    mine.hide();
    QElapsedTimer clock;
    clock.start();
    bool unmappedButNotGone = false, gone = false;
    while (!gone && clock.elapsed() < 2000) {
        QCoreApplication::processEvents();
        // Asked first: its reply comes after the unmap's event, which Gone() then reads.
        const bool unmapped = !WindowSystem().WindowInfo(handle).Visible;
        gone = watch->Gone();
        unmappedButNotGone |= unmapped && !gone;
        QThread::msleep(1);
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(unmappedButNotGone) << "gone at the unmap, before any paint";
}

// A window manager that sets _NET_ACTIVE_WINDOW to the root means that nothing is active:
// the active-window capture finds no window rather than taking the whole screen.
TEST_F(CaptureX11, ActiveWindowAtTheRootIsNoActiveWindow) {
    ASSERT_TRUE(ActivateAndWait(red_));  // the window manager settles before the root is set
    SetActiveWindowProperty(RootWindow());
    EXPECT_EQ(WindowSystem().ForegroundWindow(), NoWindow);
    EXPECT_EQ(GrabWindow(true, false), nullptr);
    SetActiveWindowProperty(red_);  // the window manager's own value again
}

// Cursors of several hundred pixels (magnified desktops) are drawn like any other.
TEST_F(CaptureX11, LargeCursorIsDrawn) {
    constexpr TColor Magenta = RGBColor(255, 0, 255);
    TTestWindows big({"--cursor=600", "Big cursor:404040:400x300+700+100"});
    const TRect client = big.ClientRect(big.Find("Big cursor"));
    const TPoint pointer{client.Left + 10, client.Top + 10};
    MovePointer(pointer.X, pointer.Y);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const auto cursor = WindowSystem().CursorImage();
            return cursor && cursor->Width == 600;
        },
        5000));
    const auto with = GrabWindow(false, true);
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(with->Pixel(pointer.X, pointer.Y), Magenta);
    EXPECT_EQ(with->Pixel(pointer.X + 590, pointer.Y + 590), Magenta);
    EXPECT_NE(with->Pixel(pointer.X + 600, pointer.Y + 600), Magenta);
}

// A window that bypasses the window manager (a notification popup) lies under the overlay
// like any other, and can be picked.
TEST_F(CaptureX11, OverlayCoversAndPicksWindowsThatBypassTheWindowManager) {
    constexpr TColor Yellow = RGBColor(255, 255, 0);
    TTestWindows popup({"--override", "Popup:ffff00:300x100+1500+900"});
    auto overlay = RunOverlay(false, false, {"mousemove", "1600", "950", "click", "1"});
    ASSERT_TRUE(overlay->Accepted());
    const auto picked = overlay->GetSelection();
    EXPECT_EQ(picked->Width(), 300);
    EXPECT_EQ(picked->Height(), 100);
    EXPECT_EQ(picked->Pixel(150, 50), Yellow);
}

TEST_F(CaptureX11, EscapeAndRightButtonCancel) {
    const QStringList inputs[] = {{"mousemove", "700", "500", "key", "Escape"},
                                  {"mousemove", "700", "500", "click", "3"}};
    for (bool region : {false, true})
        for (const auto& input : inputs) {
            auto overlay = RunOverlay(region, false, input);
            EXPECT_FALSE(overlay->Accepted()) << input.join(' ').toStdString();
        }
}

}  // namespace
}  // namespace glimmo

namespace glimmo {
namespace {

// With MIT-SHM and without it (a remote server): the reply carries the pixels then.
TEST(CaptureX11SixteenBit, ScreenIsGrabbedInFiveSixFive) {
    EnsureApplication();
    for (const QStringList& options : {QStringList{}, QStringList{"-extension", "MIT-SHM"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        TPrivateXServer server("1280x720x16", 150, options);
        const auto windows = server.OnThisDisplay([] {
            return std::make_unique<TTestWindows>(QStringList{
                "Red one:ff0000:200x150+100+100:00ff00:50x40+10+20", "b:0000ff:30x30+0+0"});
        });
        auto before = SetWindowSystem(
            server.OnThisDisplay([] { return std::make_unique<TXcbWindowSystem>(); }));
        // The bitmap outlives the window system and its connection.
        auto bitmap = GrabWindow(false, false);
        SetWindowSystem(std::move(before)).reset();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->PixelFormat(), pf16bit);
        EXPECT_EQ(bitmap->Width(), 1280);
        EXPECT_EQ(bitmap->Height(), 720);
        EXPECT_EQ(bitmap->Pixel(105, 105), Red);  // no window manager: the client is where it asked
        EXPECT_EQ(bitmap->Pixel(115, 125), Green);
        EXPECT_EQ(bitmap->Pixel(29, 29), Blue);
        EXPECT_EQ(bitmap->Pixel(30, 30), clBlack);
    }
}

}  // namespace
}  // namespace glimmo
