// Option lines and what they become: the windowed program, a capture, the usage, or one
// line of error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace glimmo {
namespace {

// One table row: the arguments without the program name, the expected mode and, for Invalid only,
// a piece the message must contain.
struct LineCase {
    std::vector<std::string> arguments;
    TCommandMode mode;
    std::string errorPart;  // for Invalid: a piece of the message
};

class ParseLine : public ::testing::TestWithParam<LineCase> {};

// The error is printed when the mode differs; for Invalid the message must contain the expected
// piece and hold no newline, since it is shown as a single line.
TEST_P(ParseLine, GivesTheModeOrTheError) {
    const TCommandLine line = ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(line.Mode, GetParam().mode) << line.Error;
    if (GetParam().mode == TCommandMode::Invalid) {
        EXPECT_NE(line.Error.find(GetParam().errorPart), std::string::npos) << line.Error;
        EXPECT_EQ(line.Error.find('\n'), std::string::npos);
    }
}

using M = TCommandMode;
// Unknown options are reported even when a valid capture follows, and --help wins over capture
// options. A width too large for an int is rejected as malformed, not as too small. A region that
// lies off any screen is accepted here because the parser knows no screen; the run itself must
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLine,
    ::testing::Values(
        // Nothing of ours: the window, with Qt's own options left to Qt.
        LineCase{{}, M::Window, ""}, LineCase{{"-platform", "xcb"}, M::Window, ""},
        LineCase{{"--style=fusion", "-reverse", "--name", "x"}, M::Window, ""},
        // Known before any display is opened.
        LineCase{{"--bogus"}, M::Invalid, "unknown option \"--bogus\""},
        LineCase{{"-platform", "xcb", "stray"}, M::Invalid, "unknown option \"stray\""},
        LineCase{{"--full", "-o", "a.png"}, M::Capture, ""}, LineCase{{"--help"}, M::Help, ""},
        LineCase{{"-h", "--full"}, M::Help, ""}, LineCase{{"--version"}, M::Version, ""},
        LineCase{{"--full", "-o"}, M::Invalid, "-o needs a value"},
        LineCase{{"--region"}, M::Invalid, "--region needs a value"},
        LineCase{{"--full", "--bogus", "-o", "a.png"}, M::Invalid, "unknown option \"--bogus\""},
        LineCase{{"--full", "-o", "a.png", "stray"}, M::Invalid, "unknown option \"stray\""},
        LineCase{{"--full", "--active", "-o", "a.png"}, M::Invalid, "choose one"},
        LineCase{{"--pick", "--pick-control", "-o", "a.png"}, M::Invalid, "choose one"},
        LineCase{{"-o", "a.png"}, M::Invalid, "say what to capture"},
        LineCase{{"--full"}, M::Invalid, "say where"},
        LineCase{{"--full", "-o", "a.png", "--copy", "8"}, M::Invalid, "cannot be used together"},
        LineCase{{"--full", "-o", "a.png", "-o", "b.png"}, M::Invalid, "once"},
        LineCase{{"--full", "-o", "a.png", "--type", "8"}, M::Invalid, "--type wants"},
        LineCase{{"--full", "-o", "a.png", "--type", "5x"}, M::Invalid, "--type wants"},
        LineCase{{"--full", "--copy", "8", "--type", "5"}, M::Invalid, "--type goes with -o"},
        LineCase{{"--full", "--copy", "16"}, M::Invalid, "1, 4, 8 or 24"},
        LineCase{{"--full", "--copy=2"}, M::Invalid, "1, 4, 8 or 24"},
        LineCase{{"--full", "-o", "a.gif"}, M::Invalid, "--type 1..7"},
        LineCase{{"--full", "-o", "dir.d/name"}, M::Invalid, "cannot tell the file type"},
        LineCase{{"--full", "--delay", "-5", "-o", "a.png"}, M::Invalid, "--delay wants"},
        LineCase{{"--full=1", "-o", "a.png"}, M::Invalid, "takes no value"},
        LineCase{{"--region", "10,10,101", "-o", "a.png"}, M::Invalid, "X,Y,WIDTH,HEIGHT"},
        LineCase{{"--region", "10,10,101,51,3", "-o", "a.png"}, M::Invalid, "X,Y,WIDTH,HEIGHT"},
        LineCase{{"--region", "10,10,0,51", "-o", "a.png"}, M::Invalid, "at least 1 pixel"},
        LineCase{{"--region", "1,1,99999999999,5", "-o", "a.png"}, M::Invalid, "X,Y,WIDTH"},
        // Outside the screen is for the run to find out: the parser knows no screen.
        LineCase{{"--region", "-5,99999,10,10", "-o", "a.png"}, M::Capture, ""}));

// Judges what Qt left after taking its own options: nothing left means the window. Any leftover,
// even a near-miss such as "--ful" or a file name before a valid option, makes Invalid, and the
// message names the first leftover.
TEST(WindowArguments, WhatQtLeavesIsAnError) {
    EXPECT_EQ(CheckWindowArguments({}).Mode, TCommandMode::Window);
    for (const std::vector<std::string>& left :
         {std::vector<std::string>{"--ful"}, {"shot.png", "--full"}}) {
        const TCommandLine line = CheckWindowArguments(left);
        EXPECT_EQ(line.Mode, TCommandMode::Invalid);
        EXPECT_NE(line.Error.find("unknown option \"" + left.front() + "\""), std::string::npos)
            << line.Error;
    }
}

// One line uses every capture value at once, including the "--region=" form, so a value landing in
// the wrong field shows.
TEST(ParseLine, KeepsEveryValue) {
    const TCommandLine line = ParseCommandLine(
        {"--region=10,20,101,51", "--delay", "500", "--cursor", "-o", "r.PNG", "--type", "6"});
    ASSERT_EQ(line.Mode, TCommandMode::Capture) << line.Error;
    EXPECT_EQ(line.Source, TCaptureSource::Region);
    EXPECT_EQ(std::vector({line.RegionX, line.RegionY, line.RegionWidth, line.RegionHeight}),
              std::vector({10, 20, 101, 51}));
    EXPECT_EQ(line.DelayMs, 500);
    EXPECT_TRUE(line.Cursor);
    EXPECT_EQ(line.OutputFile, "r.PNG");
    // --type 6 sets the type although the name ends in .PNG.
    EXPECT_EQ(line.FileType, TSaveFileType::Color256Png);

    // A copy has a depth but no output file.
    const TCommandLine copy = ParseCommandLine({"--pick", "--copy", "24"});
    EXPECT_EQ(copy.Source, TCaptureSource::Pick);
    EXPECT_EQ(ParseCommandLine({"--pick-control", "-o", "c.png"}).Source,
              TCaptureSource::PickControl);
    EXPECT_EQ(copy.CopyDepth, 24);
    EXPECT_EQ(copy.OutputFile, "");
}

// The type comes from the extension, whatever its case, unless --type is given; "-" for standard
// output defaults to full-colour PNG.
TEST(ParseLine, FileTypeFollowsTheExtensionAndStandardOutputIsPng) {
    const auto typeOf = [](std::vector<std::string> arguments) {
        return ParseCommandLine(arguments).FileType;
    };
    EXPECT_EQ(typeOf({"--full", "-o", "a.bmp"}), TSaveFileType::FullColorBitmap);
    // Only the last path part's extension counts, so the dot in the folder "x.y" is ignored.
    EXPECT_EQ(typeOf({"--full", "-o", "/x.y/a.JPEG"}), TSaveFileType::Jpeg);
    EXPECT_EQ(typeOf({"--full", "-o", "a.jpg"}), TSaveFileType::Jpeg);
    EXPECT_EQ(typeOf({"--full", "-o", "a.png"}), TSaveFileType::FullColorPng);
    EXPECT_EQ(typeOf({"--full", "-o", "-"}), TSaveFileType::FullColorPng);
    EXPECT_EQ(typeOf({"--full", "-o", "-", "--type", "5"}), TSaveFileType::Jpeg);
    // --type 1 gives a mono bitmap even for a name ending in .png.
    EXPECT_EQ(typeOf({"--full", "-o", "a.png", "--type", "1"}),
              TSaveFileType::MonoBitmap);  // the type wins
}

// Each of the two usage texts must mention every option by name.
TEST(Usage, BothLanguagesNameEveryOption) {
    for (const bool japanese : {true, false}) {
        const std::string text = UsageText(japanese);
        for (const char* option :
             {"--full", "--screen", "--active", "--region", "--pick", "--pick-control", "--delay",
              "--cursor", "-o", "--type", "--copy", "--help", "--version"})
            EXPECT_NE(text.find(option), std::string::npos) << option << " " << japanese;
    }
    // Only the Japanese text is checked for a Japanese heading, so the two variants are told
    // apart.
    EXPECT_NE(UsageText(true).find("使い方"), std::string::npos);
}

}  // namespace
}  // namespace glimmo
