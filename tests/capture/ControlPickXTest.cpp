// The control pick inside programs that draw their controls themselves (GTK 3, Qt 6), on
// the test display with a session bus and an accessibility bus of the test's own: the
// picked rectangle is the drawn one, programs off the bus fall back to the window walk, a
// hung program costs one time limit, and a bus that was not running stays off.
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/qtestsupport_core.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>

#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "platform/WindowSystem.h"
#include "platform/XcbHandles.h"
#include "support/DrawnControls.h"
#include "support/XSupport.h"

namespace glimmo {
namespace {

struct TPick {
    TRect Rect;
    std::string Hint;
};

// What the control pick frames with the pointer at Point, the overlay freshly made.
TPick PickControlAt(TPoint point) {
    TfrmScreen overlay({TOverlayMode::Control, false, false});
    overlay.imgScreenMouseMove(point);
    const TScreenSelector& selector = overlay.Selector();
    return {{selector.TopLeft().X, selector.TopLeft().Y, selector.BottomRight().X,
             selector.BottomRight().Y},
            selector.HintText()};
}

TRect WindowRect(uint32_t window) {
    const auto list = BuildWindowList(WindowSystem());
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [&](const TWinRect& e) { return e.Handle == window; });
    return entry == list.end() ? TRect{} : entry->Rect;
}

// A program joins the bus a moment after its window shows: picks are tried until the
// control at Point is found (or ten seconds have passed).
TPick AwaitControlAt(TPoint point, const TRect& window) {
    TPick pick;
    QElapsedTimer clock;
    clock.start();
    do {
        pick = PickControlAt(point);
        if (pick.Rect != window) break;
        Settle(100);
    } while (clock.elapsed() < 10000);
    return pick;
}

class ControlPickX : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    TPrivateSessionBus bus_;
};

struct TToolkitCase {
    const char* name;
    QStringList environment;
    std::vector<std::string> controls;  // their hints below the window's title, top to bottom
    friend void PrintTo(const TToolkitCase& c, std::ostream* out) { *out << c.name; }
};

class ControlPickToolkits : public ControlPickX,
                            public ::testing::WithParamInterface<TToolkitCase> {};

TEST_P(ControlPickToolkits, PickedRectangleIsTheDrawnControl) {
    ASSERT_TRUE(bus_.StartAccessibilityBus());
    const bool gtk = std::strncmp(GetParam().name, "gtk", 3) == 0;
    const QString title = gtk ? "Gtk buttons" : "Qt buttons";
    const auto program = gtk ? GtkButtons(title, GetParam().environment)
                             : QtButtons(title, 300, 200, GetParam().environment);
    const TRect window = WindowRect(program->Window());
    const std::vector<TRect> drawn = Outlines(*GrabWindow(false, false), window, OutlineColor);
    ASSERT_EQ(drawn.size(), GetParam().controls.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const TPick pick = AwaitControlAt({drawn[i].Left + 3, drawn[i].Top + 3}, window);
        EXPECT_EQ(pick.Rect, drawn[i]) << GetParam().controls[i];
        EXPECT_EQ(pick.Hint, title.toStdString() + " - " + GetParam().controls[i]);
    }
}

// Scaled twice, both toolkits report logical pixels; the pick is in screen pixels.
const QString QtOnTheBus = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1";
INSTANTIATE_TEST_SUITE_P(
    Programs, ControlPickToolkits,
    ::testing::Values(TToolkitCase{"gtk", {}, {"Plain", "Deep", "{text}"}},
                      TToolkitCase{"gtk_scaled", {"GDK_SCALE=2"}, {"Plain", "Deep", "{text}"}},
                      TToolkitCase{"qt", {QtOnTheBus}, {"Alpha", "Beta"}},
                      TToolkitCase{
                          "qt_scaled", {QtOnTheBus, "QT_SCALE_FACTOR=2"}, {"Alpha", "Beta"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A Qt program started without accessibility is not on the bus, and xterm never is: the
// pick is the window walk's, the whole window or xterm's own child window.
TEST_F(ControlPickX, ProgramsOffTheBusFallBackToTheWindowWalk) {
    ASSERT_TRUE(bus_.StartAccessibilityBus());
    const auto qt = QtButtons("Qt alone", 300, 200);
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "60x10+900+500", "-title", "Term"});
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return !glimmo::Run("xdotool", {"search", "--onlyvisible", "--name", "^Term$"}).empty();
        },
        10000));
    Settle(300);
    const TRect qtWindow = WindowRect(qt->Window());
    const auto list = BuildWindowList(WindowSystem());
    for (const TPoint point : {TPoint{qtWindow.Left + 30, qtWindow.Top + 40}, TPoint{1000, 560}}) {
        TWindowHit walk;
        HitTest(list, -1, point, true, walk);
        const TPick pick = PickControlAt(point);
        EXPECT_EQ(pick.Rect,
                  (TRect{walk.TopLeft.X, walk.TopLeft.Y, walk.BottomRight.X, walk.BottomRight.Y}));
        EXPECT_EQ(pick.Hint, walk.HintText);
    }
    xterm.terminate();
    xterm.waitForFinished(5000);
}

// A stopped program would hold every call for the bus's default of 25 seconds; here it
// costs the one time limit, after which the overlay leaves it out and stays quick.
TEST_F(ControlPickX, StoppedProgramCostsOneTimeLimit) {
    ASSERT_TRUE(bus_.StartAccessibilityBus());
    const auto program = GtkButtons("Gtk stopped");
    const TRect window = WindowRect(program->Window());
    const std::vector<TRect> drawn = Outlines(*GrabWindow(false, false), window, OutlineColor);
    ASSERT_FALSE(drawn.empty());
    const TPoint inside{drawn[0].Left + 3, drawn[0].Top + 3};
    ASSERT_EQ(AwaitControlAt(inside, window).Rect, drawn[0]);
    ASSERT_EQ(::kill(program->Pid(), SIGSTOP), 0);
    TfrmScreen overlay({TOverlayMode::Control, false, false});
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) overlay.imgScreenMouseMove({inside.X + i % 2, inside.Y});
    const qint64 spent = clock.elapsed();
    const TScreenSelector& selector = overlay.Selector();
    EXPECT_EQ((TRect{selector.TopLeft().X, selector.TopLeft().Y, selector.BottomRight().X,
                     selector.BottomRight().Y}),
              window);
    // Far below the 25 s of one call without a limit; room for a loaded machine.
    EXPECT_LT(spent, 3000);
    ::kill(program->Pid(), SIGCONT);
}

// Where no accessibility bus runs, the pick asks the session bus and nothing more: the bus
// is not started, and the pick is the window walk's.
TEST_F(ControlPickX, BusThatIsNotRunningStaysOff) {
    const TTestWindows windows({"--pid=1", "Plain one:ff0000:200x150+300+200"});
    ASSERT_FALSE(bus_.AccessibilityBusRuns());
    const uint32_t window = windows.Find("Plain one");
    const TPick pick = PickControlAt({350, 250});
    EXPECT_EQ(pick.Rect, WindowRect(window));
    EXPECT_EQ(pick.Hint, "Plain one");
    Settle(200);
    EXPECT_FALSE(bus_.AccessibilityBusRuns());
}

// Stands in for a compositing window manager that knows drawn shadows, so that GTK draws
// its own title bar with a shadow around it: owns the compositor selection and lists
// _GTK_FRAME_EXTENTS among the supported hints, until it goes.
class TShadowingDesktop {
  public:
    TShadowingDesktop() : connection_(xcb_connect(nullptr, nullptr)) {
        xcb_connection_t* c = connection_.get();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, 0, owner, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0,
                          nullptr);
        xcb_set_selection_owner(c, owner, InternAtom(c, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        const xcb_atom_t margins = InternAtom(c, "_GTK_FRAME_EXTENTS");
        xcb_change_property(c, XCB_PROP_MODE_APPEND, root_, InternAtom(c, "_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 1, &margins);
        xcb_aux_sync(c);
    }
    ~TShadowingDesktop() {
        // The window manager's list without the added hint; the selection goes with the
        // connection.
        xcb_connection_t* c = connection_.get();
        const xcb_atom_t supported = InternAtom(c, "_NET_SUPPORTED");
        const xcb_atom_t margins = InternAtom(c, "_GTK_FRAME_EXTENTS");
        const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root_, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
        if (!reply) return;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        std::vector<xcb_atom_t> kept(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
        std::erase(kept, margins);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root_, supported, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(kept.size()), kept.data());
        xcb_aux_sync(c);
    }
    TShadowingDesktop(const TShadowingDesktop&) = delete;
    TShadowingDesktop& operator=(const TShadowingDesktop&) = delete;

  private:
    static void xcb_aux_sync(xcb_connection_t* c) {
        const TXcbReply<xcb_get_input_focus_reply_t> roundTrip(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    TXcbConnection connection_;
    xcb_window_t root_ = 0;
};

// A real GTK window with its own title bar draws a shadow inside its X window: the window
// pick, the active-window capture and the control pick's window all leave it out.
TEST_F(ControlPickX, ClientSideDecoratedWindowShowsWithoutItsShadow) {
    const TShadowingDesktop desktop;
    const auto program = GtkButtons("Gtk decorated", {"GTK_CSD=1"});
    const QString id = QString::number(program->Window());
    const QString margins =
        QString::fromStdString(glimmo::Run("xprop", {"-id", id, "_GTK_FRAME_EXTENTS"}))
            .section('=', 1);
    const QStringList values = margins.split(',');
    ASSERT_EQ(values.size(), 4) << margins.toStdString();
    const int left = values[0].toInt(), right = values[1].toInt(), top = values[2].toInt(),
              bottom = values[3].toInt();
    ASSERT_GT(left + right + top + bottom, 0);
    const QString info = QString::fromStdString(glimmo::Run("xwininfo", {"-id", id}));
    const auto number = [&](const char* label) {
        return QRegularExpression(QString(label) + ":\\s*(-?\\d+)").match(info).captured(1).toInt();
    };
    const int x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
    const TRect shown{x + left, y + top, x + number("Width") - right,
                      y + number("Height") - bottom};

    EXPECT_EQ(WindowRect(program->Window()), shown);
    EXPECT_EQ(PickControlAt({shown.Left + 1, shown.Bottom - 2}).Rect, shown);
    ASSERT_TRUE(ActivateAndWait(program->Window()));
    const auto active = GrabWindow(true, false);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Width(), shown.Width());
    EXPECT_EQ(active->Height(), shown.Height());
    // Its buttons are found inside it as in any other window.
    const std::vector<TRect> drawn = Outlines(*GrabWindow(false, false), shown, OutlineColor);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(AwaitControlAt({drawn[0].Left + 3, drawn[0].Top + 3}, shown).Rect, drawn[0]);
}

}  // namespace
}  // namespace glimmo
