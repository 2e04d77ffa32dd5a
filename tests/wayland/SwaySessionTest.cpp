// Glimmo's captures in a real Wayland session: headless sway started by run-in-sway.sh,
// a native window of a known colour floating on a solid background, every picture compared
// pixel for pixel with grim's picture of the same screen. Runs in the order written: the
// last tests add a second output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "SessionTools.h"
#include "platform/SwayIpc.h"
#include "platform/SwayTree.h"
#include "platform/WaylandWindowSystem.h"

namespace glimmo {
namespace {

constexpr QRgb Background = 0xFF336699;  // the config's for every output
constexpr QRgb WindowColour = 0xFFCC3311;
constexpr QRgb SecondBackground = 0xFFAA0000;

std::string Glimmo(const std::string& arguments) {
    return TestProgram("glimmo") + " " + arguments;
}

QImage ToImage(const TBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), size_t(bitmap.Width()) * 4);
    return image;
}

bool WindowShown(const QImage& screen) {
    return CountColour(screen, WindowColour) > 100000;
}

class SwaySession : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<TBackground>("env QT_QPA_PLATFORM=wayland " +
                                                TestProgram("wayland_solid_window") + " '#cc3311'");
        screen_ = GrimUntil("", WindowShown);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(WindowShown(screen_)) << "the test window did not appear";
        ASSERT_GT(CountColour(screen_, Background), 100000);
    }

    static inline std::unique_ptr<TBackground> window_;
    static inline QImage screen_;  // grim's picture with the window shown
};

TEST_F(SwaySession, FullScreenEqualsGrim) {
    const TRunResult run = RunCommand(Glimmo("--full -o " + OutputFile("full.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Difference(LoadPicture(OutputFile("full.png")), screen_), "");
}

TEST_F(SwaySession, RegionHasThatSizeAndThosePixels) {
    const QRect regions[] = {{10, 20, 301, 207}, {979, 513, 301, 207}, {640, 360, 1, 1}};
    for (const QRect& region : regions) {
        const std::string where = std::to_string(region.x()) + "," + std::to_string(region.y()) +
                                  "," + std::to_string(region.width()) + "," +
                                  std::to_string(region.height());
        const TRunResult run =
            RunCommand(Glimmo("--region " + where + " -o " + OutputFile("region.png")));
        ASSERT_EQ(run.Status, 0) << where << ": " << run.Errors;
        EXPECT_EQ(Difference(LoadPicture(OutputFile("region.png")), screen_.copy(region)), "")
            << where;
    }
}

// Headless sway has no pointer device, so there is no cursor to draw: the option must
// still work and give the screen as it is.
TEST_F(SwaySession, CursorOptionWithoutAPointer) {
    const TRunResult run = RunCommand(Glimmo("--full --cursor -o " + OutputFile("cursor.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Difference(LoadPicture(OutputFile("cursor.png")), screen_), "");
}

TEST_F(SwaySession, ActiveWindowIsSwaysFocusedWindow) {
    const auto tree = SwayRequest(SwayGetTree, std::chrono::seconds(2));
    ASSERT_TRUE(tree);
    const TSwayWindows sway = ParseSwayTree(*tree, 1);
    ASSERT_EQ(sway.Windows.size(), 1u);
    ASSERT_EQ(sway.Active, sway.Windows.front().Handle);
    const TRect rect = sway.Windows.front().Rect;
    const TRunResult run = RunCommand(Glimmo("--active -o " + OutputFile("active.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const QImage active = LoadPicture(OutputFile("active.png"));
    EXPECT_EQ(Difference(active, screen_.copy(rect.Left, rect.Top, rect.Width(), rect.Height())),
              "");
    // Title bar and borders included: more than the window's own pixels.
    EXPECT_GT(active.width() * active.height(), CountColour(active, WindowColour));
}

// A turned or mirrored output: the picture shows the screen the way the user sees it.
TEST_F(SwaySession, TurnedAndMirroredOutput) {
    const auto turn = [](const std::string& transform) {
        RunCommand("swaymsg output HEADLESS-1 transform " + transform);
        const bool sideways = transform.ends_with("90") || transform.ends_with("270");
        const QSize size = sideways ? QSize(720, 1280) : QSize(1280, 720);
        // The window lies partly off a screen turned on its side.
        return GrimUntil("", [&](const QImage& p) {
            return p.size() == size && CountColour(p, WindowColour) > 10000;
        });
    };
    struct TRestore {
        std::function<QImage(const std::string&)> Turn;
        ~TRestore() { Turn("normal"); }
    } restore{turn};
    for (const char* transform : {"90", "180", "270", "flipped", "flipped-90", "flipped-270"}) {
        const QImage screen = turn(transform);
        const TRunResult run = RunCommand(Glimmo("--full -o " + OutputFile("turned.png")));
        ASSERT_EQ(run.Status, 0) << run.Errors;
        EXPECT_EQ(Difference(LoadPicture(OutputFile("turned.png")), screen), "") << transform;
    }
}

// weston offers no capture protocol to other programs, and no portal answers on the
// session's bus.
TEST(WaylandWithoutCapture, FailsWithTheReasonAndWritesNothing) {
    TBackground weston(
        "weston --backend=headless-backend.so --socket=glimmo-weston --idle-time=0 --no-config");
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/glimmo-weston";
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(socket); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(socket)) << "weston did not start";

    const std::string file = OutputFile("none.png");
    const TRunResult run =
        RunCommand("env -u SWAYSOCK WAYLAND_DISPLAY=glimmo-weston " + Glimmo("--full -o " + file));
    EXPECT_EQ(run.Status, 3);
    EXPECT_TRUE(run.Errors.starts_with("glimmo: ")) << run.Errors;
    EXPECT_NE(run.Errors.find("wlroots"), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find('\n'), run.Errors.size() - 1) << run.Errors;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A second output right of the first, with a background of its own.
class SwayTwoOutputs : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        RunCommand("swaymsg create_output");
        RunCommand(
            "swaymsg output HEADLESS-2 mode 640x480 position 1280 0 bg '#aa0000' solid_color");
        // sway redraws every output after the change: wait for the first to show its desktop.
        first_ = GrimUntil("-o HEADLESS-1", [](const QImage& p) {
            return CountColour(p, Background) > 100000 && WindowShown(p);
        });
        second_ = GrimUntil("-o HEADLESS-2", [](const QImage& p) {
            return CountColour(p, SecondBackground) == 640 * 480;
        });
    }

    void SetUp() override {
        ASSERT_EQ(first_.size(), QSize(1280, 720));
        ASSERT_EQ(CountColour(second_, SecondBackground), 640 * 480);
    }

    // Desktop pixel (x, y) of the layout where HEADLESS-2 lies right of HEADLESS-1 and the
    // desktop counts Scale device pixels per layout unit of HEADLESS-1.
    static QRgb Expected(int x, int y, int scale) {
        const int firstWidth = 1280 * scale;
        return x < firstWidth ? first_.pixel(x / scale, y / scale)
                              : second_.pixel(x - firstWidth, y);
    }

    static inline QImage first_, second_;
};

TEST_F(SwayTwoOutputs, FullScreenIsTheFocusedOutput) {
    const TRunResult run = RunCommand(Glimmo("--full -o " + OutputFile("first.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Difference(LoadPicture(OutputFile("first.png")), first_), "");
}

TEST_F(SwayTwoOutputs, AreaAcrossBothOutputs) {
    const TRect area{1000, 100, 1600, 480};
    const auto system = CreateWaylandWindowSystem();
    const QImage picture = ToImage(*system->Grab(area, false));
    QImage expected(area.Width(), area.Height(), QImage::Format_RGB32);
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            expected.setPixel(x, y, Expected(area.Left + x, area.Top + y, 1));
    EXPECT_EQ(Difference(picture, expected), "");
}

// At scale 2 the second output holds 2 device pixels per layout unit: the desktop counts
// at that scale, and the first output's pixels are doubled.
TEST_F(SwayTwoOutputs, OutputOfTwiceTheScale) {
    RunCommand("swaymsg output HEADLESS-2 scale 2");
    const auto system = CreateWaylandWindowSystem();
    EXPECT_EQ(system->ScreenRect(), (TRect{0, 0, 2560, 1440}));
    const TRect area{2400, 0, 3200, 480};
    const QImage picture = ToImage(*system->Grab(area, false));
    QImage expected(area.Width(), area.Height(), QImage::Format_RGB32);
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            expected.setPixel(x, y, Expected(area.Left + x, area.Top + y, 2));
    EXPECT_EQ(Difference(picture, expected), "");
    RunCommand("swaymsg output HEADLESS-2 scale 1");
}

}  // namespace
}  // namespace glimmo
