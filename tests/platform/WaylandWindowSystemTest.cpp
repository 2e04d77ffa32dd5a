// The Wayland window system over scripted sources: what it reports it cannot do, the
// primary output, and the grabs it hands to its screen source.
#include "platform/WaylandWindowSystem.h"

#include <gtest/gtest.h>

#include "platform/Session.h"

namespace glimmo {
namespace {

// Hands back a blank bitmap of the requested size and records the arguments. The public fields
// script what each query answers and let a test see what the window system forwarded.
class TScriptedScreen : public TScreenSource {
  public:
    std::vector<TOutput> Listed;
    bool ActiveWindow = false;
    bool Picks = false;
    TRect LastArea;
    bool LastCursor = false;

    std::string Name() const override { return "scripted"; }
    std::vector<TOutput> Outputs() override { return Listed; }
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override {
        LastArea = area;
        LastCursor = withCursor;
        return std::make_unique<TBitmap>(area.Width(), area.Height(), pf32bit);
    }
    // Always true, which is why CursorInGrab is expected for every case below.
    bool DrawsCursor() const override { return true; }
    bool HasActiveWindow() const override { return ActiveWindow; }
    // Returns a picture only when scripted to, so a non-null result tells whether the system
    // passed the request through.
    std::unique_ptr<TBitmap> GrabActiveWindow(bool) override {
        return ActiveWindow ? std::make_unique<TBitmap>(3, 2, pf32bit) : nullptr;
    }
    bool PicksWindows() const override { return Picks; }
    std::unique_ptr<TBitmap> GrabPickedWindow(bool) override {
        return Picks ? std::make_unique<TBitmap>(4, 2, pf32bit) : nullptr;
    }
};

class TScriptedWindows : public TWindowSource {
  public:
    std::vector<TWindowInfo> Listed;
    TWindowHandle Active = NoWindow;
    std::vector<TWindowInfo> Windows() override { return Listed; }
    TWindowHandle ActiveWindow() override { return Active; }
};

// Neither source: no grab, no windows, and the reason is both reported in the features and thrown
// by Grab.
TEST(WaylandWindowSystem, WithoutAScreenSourceNothingIsOfferedAndGrabsSayWhy) {
    TWaylandWindowSystem system(nullptr, nullptr);
    const TWindowSystemFeatures features = system.Features();
    EXPECT_FALSE(features.CanGrab());
    EXPECT_FALSE(features.HasActiveWindow());
    EXPECT_FALSE(features.HasWindowList());
    EXPECT_EQ(features.GrabMissing, NoWaylandCaptureReason);
    try {
        system.Grab({0, 0, 10, 10}, false);
        FAIL() << "a grab without a source";
    } catch (const ECaptureUnavailable& error) {
        EXPECT_STREQ(error.what(), NoWaylandCaptureReason);
    }
}

TEST(WaylandWindowSystem, ScreenSourceAloneOffersPixelsButNoWindows) {
    // The first two flags script the screen source and withWindows adds a window source. The last
    // three are the expected answers: an active window comes from either source, a list only from
    // a window source, picking only from the screen.
    struct TCase {
        const char* name;
        bool activeWindowPicture, picksWindows;
        bool withWindows;
        bool active, list, picks;
    };
    const TCase cases[] = {
        {"wlroots without sway", false, false, false, false, false, false},
        {"KWin: the active window, its own pick", true, true, false, true, false, true},
        {"sway: window places", false, false, true, true, true, false},
    };
    for (const TCase& c : cases) {
        auto screen = std::make_unique<TScriptedScreen>();
        // One output is enough for CanGrab to hold in every case.
        screen->Listed = {{"A", {0, 0, 100, 50}, false}};
        screen->ActiveWindow = c.activeWindowPicture;
        screen->Picks = c.picksWindows;
        TWaylandWindowSystem system(std::move(screen),
                                    c.withWindows ? std::make_unique<TScriptedWindows>() : nullptr);
        const TWindowSystemFeatures features = system.Features();
        EXPECT_TRUE(features.CanGrab()) << c.name;
        EXPECT_TRUE(features.CursorInGrab) << c.name;
        EXPECT_EQ(features.HasActiveWindow(), c.active) << c.name;
        EXPECT_EQ(features.HasWindowList(), c.list) << c.name;
        // With sway the active window is known, but no picture of it comes back, since the screen
        // source has none.
        EXPECT_EQ(system.GrabActiveWindow(false) != nullptr, c.activeWindowPicture) << c.name;
        EXPECT_EQ(features.PicksWindows, c.picks) << c.name;
        EXPECT_EQ(system.GrabPickedWindow(false) != nullptr, c.picks) << c.name;
    }
}

TEST(WaylandWindowSystem, ScreenIsThePrimaryOutputAndGrabsStayOnTheDesktop) {
    auto screen = std::make_unique<TScriptedScreen>();
    TScriptedScreen* source = screen.get();
    source->Listed = {{"LEFT", {0, 0, 1280, 720}, false}, {"RIGHT", {1280, 0, 3200, 1080}, true}};
    TWaylandWindowSystem system(std::move(screen), nullptr);
    // The screen is the output marked primary, and the desktop is the union of both outputs, 0 to
    // 3200 across.
    EXPECT_EQ(system.ScreenRect(), (TRect{1280, 0, 3200, 1080}));
    EXPECT_EQ(system.DesktopRect(), (TRect{0, 0, 3200, 1080}));
    EXPECT_EQ(system.WindowInfo(TWaylandWindowSystem::DesktopHandle).Rect,
              (TRect{0, 0, 3200, 1080}));

    // The area straddles the outputs' boundary at 1280 and is forwarded unchanged, cursor flag
    // included.
    const auto across = system.Grab({1200, 100, 1400, 200}, true);
    EXPECT_EQ(source->LastArea, (TRect{1200, 100, 1400, 200}));
    EXPECT_TRUE(source->LastCursor);
    EXPECT_EQ(across->Width(), 200);
    // An area reaching past the desktop's right edge at 3200 is rejected, as is a zero-width one.
    EXPECT_THROW(system.Grab({3000, 0, 3300, 10}, false), EInvalidGraphicOperation);
    EXPECT_THROW(system.Grab({10, 10, 10, 20}, false), EInvalidGraphicOperation);
}

TEST(WaylandWindowSystem, SwayWindowsAnswerThePickQueries) {
    auto windows = std::make_unique<TScriptedWindows>();
    TWindowInfo editor;
    editor.Handle = 7;
    editor.Rect = {10, 10, 200, 100};
    editor.Visible = true;
    editor.Title = "editor";
    windows->Listed = {editor};
    windows->Active = 7;
    auto screen = std::make_unique<TScriptedScreen>();
    screen->Listed = {{"ONE", {0, 0, 640, 480}, true}};
    TWaylandWindowSystem system(std::move(screen), std::move(windows));
    EXPECT_EQ(system.ForegroundWindow(), 7u);
    EXPECT_EQ(system.TopLevelWindows(), std::vector<TWindowHandle>{7});
    EXPECT_EQ(system.WindowInfo(7).Title, "editor");
    // The point lies inside the editor's rectangle {10, 10, 200, 100}; the next one lies outside
    // every window.
    EXPECT_EQ(system.WindowFromPoint({50, 50}), 7u);
    EXPECT_EQ(system.WindowFromPoint({300, 300}), NoWindow);
    // An unknown handle gives a window that is not visible rather than an error.
    EXPECT_FALSE(system.WindowInfo(99).Visible);
}

TEST(Session, ForcedKindWinsAndAnUnreachableSocketIsNoWaylandSession) {
    // The runtime folder does not exist, so the joined socket path cannot be reached.
    setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
    setenv("WAYLAND_DISPLAY", "wayland-none", 1);
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("GLIMMO_SESSION");
    EXPECT_EQ(WaylandSocketPath(), "/nonexistent-runtime/wayland-none");
    EXPECT_FALSE(WaylandDisplayReachable());
    // With no session type given and no reachable socket, the detection falls back to X11.
    EXPECT_EQ(DetectSession(), TSessionKind::X11);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    // A declared Wayland session is taken even though its socket cannot be reached.
    EXPECT_EQ(DetectSession(), TSessionKind::Wayland);
    setenv("GLIMMO_SESSION", "x11", 1);
    // GLIMMO_SESSION overrides the declared session type.
    EXPECT_EQ(DetectSession(), TSessionKind::X11);
    // Cleared so that later tests do not inherit these variables.
    unsetenv("GLIMMO_SESSION");
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace glimmo
