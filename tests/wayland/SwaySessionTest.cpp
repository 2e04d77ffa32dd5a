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

// The window stays for every test of the program.
class TSolidWindowShown : public testing::Environment {
  public:
    void SetUp() override {
        window_ = std::make_unique<TBackground>("env QT_QPA_PLATFORM=wayland " +
                                                TestProgram("wayland_solid_window") + " '#cc3311'");
    }
    void TearDown() override { window_.reset(); }

  private:
    std::unique_ptr<TBackground> window_;
};
testing::Environment* const SolidWindow = testing::AddGlobalTestEnvironment(new TSolidWindowShown);

class SwaySession : public testing::Test {
  protected:
    static void SetUpTestSuite() { screen_ = GrimUntil("", WindowShown); }

    void SetUp() override {
        ASSERT_TRUE(WindowShown(screen_)) << "the test window did not appear";
        ASSERT_GT(CountColour(screen_, Background), 100000);
    }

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

// A virtual pointer puts sway's cursor on the screen: the cursor option draws it as grim's
// does. Without the option the picture is grim's without its option too; headless sway
// draws its software cursor into every frame, so both still show it there.
TEST_F(SwaySession, CursorWhereThePointerIs) {
    TBackground pointer(TestProgram("wayland_virtual_pointer") + " 1280 720 200,600 hold");
    const QImage withCursor =
        GrimUntil("-c", [](const QImage& p) { return Difference(p, screen_) != ""; });
    ASSERT_NE(Difference(withCursor, screen_), "") << "no cursor appeared";
    const TRunResult run = RunCommand(Glimmo("--full --cursor -o " + OutputFile("pointer.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Difference(LoadPicture(OutputFile("pointer.png")), withCursor), "");
    ASSERT_EQ(RunCommand(Glimmo("--full -o " + OutputFile("plain.png"))).Status, 0);
    ASSERT_EQ(RunCommand("grim " + OutputFile("grim-plain.png")).Status, 0);
    EXPECT_EQ(
        Difference(LoadPicture(OutputFile("plain.png")), LoadPicture(OutputFile("grim-plain.png"))),
        "");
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
        first_ = GrimUntil("-o HEADLESS-1", WindowShown);
        second_ = GrimUntil("-o HEADLESS-2", [](const QImage& p) {
            return CountColour(p, SecondBackground) == 640 * 480;
        });
    }

    void SetUp() override {
        ASSERT_EQ(first_.size(), QSize(1280, 720));
        ASSERT_TRUE(WindowShown(first_));
        ASSERT_EQ(CountColour(second_, SecondBackground), 640 * 480);
    }

    // The area's pixels where HEADLESS-1 takes FirstWidth x FirstHeight desktop pixels (its
    // 1280x720 enlarged nearest-neighbour) and HEADLESS-2, showing Second, lies right of it 1:1.
    static QImage ExpectedArea(const TRect& area, int firstWidth, int firstHeight,
                               const QImage& second) {
        QImage expected(area.Width(), area.Height(), QImage::Format_RGB32);
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                expected.setPixel(x - area.Left, y - area.Top,
                                  x < firstWidth
                                      ? first_.pixel(x * 1280 / firstWidth, y * 720 / firstHeight)
                                      : second.pixel(x - firstWidth, y));
        return expected;
    }

    static inline QImage first_, second_;
};

TEST_F(SwayTwoOutputs, FullScreenIsTheFocusedOutput) {
    const TRunResult run = RunCommand(Glimmo("--full -o " + OutputFile("first.png")));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Difference(LoadPicture(OutputFile("first.png")), first_), "");
}

TEST_F(SwayTwoOutputs, AreaAcrossBothOutputs) {
    const TRect area{600, 100, 1600, 480};  // the window's right part and all of HEADLESS-2
    const auto system = CreateWaylandWindowSystem();
    EXPECT_EQ(
        Difference(ToImage(*system->Grab(area, false)), ExpectedArea(area, 1280, 720, second_)),
        "");
}

// At a higher scale the second output holds more device pixels per layout unit: the
// desktop counts at that scale, the second output 1:1, the first enlarged. grim filters a
// fractionally scaled output, so the second output's pixels are checked against its
// background, which sway paints over its layout width (426 units at 1.5: 639 of 640 pixels).
TEST_F(SwayTwoOutputs, OutputOfAHigherScale) {
    struct TCase {
        const char* scale;
        TRect first;  // HEADLESS-1 on the desktop
        int painted;  // columns of HEADLESS-2 that sway paints
    };
    const TCase cases[] = {{"2", {0, 0, 2560, 1440}, 640}, {"1.5", {0, 0, 1920, 1080}, 639}};
    for (const TCase& c : cases) {
        RunCommand(std::string("swaymsg output HEADLESS-2 scale ") + c.scale);
        GrimUntil("-s 1 -o HEADLESS-1", [](const QImage& p) { return WindowShown(p); });
        const auto system = CreateWaylandWindowSystem();
        EXPECT_EQ(system->ScreenRect(), c.first) << c.scale;
        const TRect area{c.first.Right - 160, 0, c.first.Right + 640, 480};
        QImage second(640, 480, QImage::Format_RGB32);
        second.fill(SecondBackground);
        const int compared = area.Width() - (640 - c.painted);
        EXPECT_EQ(Difference(ToImage(*system->Grab(area, false)).copy(0, 0, compared, 480),
                             ExpectedArea(area, c.first.Width(), c.first.Height(), second)
                                 .copy(0, 0, compared, 480)),
                  "")
            << c.scale;
    }
    RunCommand("swaymsg output HEADLESS-2 scale 1");
}

}  // namespace
}  // namespace glimmo
