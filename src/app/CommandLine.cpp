/*
 * Turns the program's argument list into a TCommandLine: a window start, a help or version
 * request, a checked capture request, or an Invalid line carrying an English message.
 * ParseCommandLine first asks whether any argument is one of the capture options. If none is, it
 * drops Qt's own options the way QApplication would, and anything left is an unknown option.
 * Otherwise every argument must be in the option table, with its value taken after '=' or from the
 * next argument, and applyOption checks each one alone. checkCapture then checks the combination,
 * unless help or version was asked.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "settings/SaveFileTypes.h"

#ifndef GLIMMO_VERSION
// Used when the build defines no version, so VersionText then gives "Glimmo unknown".
#define GLIMMO_VERSION "unknown"
#endif

namespace glimmo {
namespace {

// One accepted option. takesValue means it needs a value, given after '=' (long forms only, see
// findOption) or as the next argument.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

// Both spellings of help are entries of their own, and -o is the only short form that takes a
// value, so it can only take that value from the next argument.
constexpr std::array<OptionSpec, 14> Options{{
    {"--full", false},
    {"--screen", false},
    {"--active", false},
    {"--region", true},
    {"--pick", false},
    {"--pick-control", false},
    {"--delay", true},
    {"--cursor", false},
    {"-o", true},
    {"--type", true},
    {"--copy", true},
    {"--help", false},
    {"-h", false},
    {"--version", false},
}};

// "--name=value" counts as the option too.
const OptionSpec* findOption(std::string_view argument) {
    // With no '=', find returns npos and substr keeps the whole argument: "--delay=500" gives
    // "--delay", "-o=x" gives "-o".
    const std::string_view name = argument.substr(0, argument.find('='));
    // A name match counts only when the argument had no '=' or the option is a long one, so "-o=x"
    // matches nothing while "--full=x" matches and is refused later as taking no value.
    for (const OptionSpec& option : Options)
        if (option.name == name && (name == argument || option.name.starts_with("--")))
            return &option;
    return nullptr;
}

// The whole text must be a decimal int: "12" gives 12 and "-3" gives -3 (callers check the range),
// while "12px", "+3", "" and values beyond int give nothing.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Splits exactly four comma-separated ints. The first three end at a comma and the last runs to
// the end: "10,20,640,480" gives {10,20,640,480}, "10,20,640" fails at the third field for want of
// a comma, and "1,2,3,4,5" fails because "4,5" is not a whole int.
std::optional<std::array<int, 4>> parseRegion(std::string_view text) {
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t comma = i + 1 < values.size() ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto value = parseInt(text.substr(0, comma));
        if (!value) return std::nullopt;
        values[i] = *value;
        // For the last field comma equals text.size(), so min keeps remove_prefix in range and the
        // text ends empty.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    return values;
}

// Only Mode and Error are set; every other field keeps its default.
TCommandLine invalid(std::string error) {
    TCommandLine result;
    result.Mode = TCommandMode::Invalid;
    result.Error = std::move(error);
    return result;
}

// The single-option checks; empty when the value is good.
std::string applyOption(TCommandLine& line, std::string_view name, std::string_view value) {
    // Built up front because every message below quotes the value as it was given.
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (name == "--full" || name == "--screen" || name == "--active" || name == "--pick" ||
        name == "--pick-control" || name == "--region") {
        // The capture sources exclude each other: a second one, even the same option twice, is
        // refused.
        if (line.Source != TCaptureSource::None)
            return "choose one of --full, --screen, --active, --region, --pick and --pick-control";
        if (name == "--full") line.Source = TCaptureSource::Full;
        if (name == "--screen") line.Source = TCaptureSource::Screen;
        if (name == "--active") line.Source = TCaptureSource::Active;
        if (name == "--pick") line.Source = TCaptureSource::Pick;
        if (name == "--pick-control") line.Source = TCaptureSource::PickControl;
        // The sources other than --region take no value and are done here.
        if (name != "--region") return {};
        const auto region = parseRegion(value);
        if (!region) return "--region wants X,Y,WIDTH,HEIGHT in screen pixels, not " + quoted;
        // Negative X and Y pass; only the width and height must be at least 1.
        if ((*region)[2] <= 0 || (*region)[3] <= 0)
            return "--region needs a width and a height of at least 1 pixel, not " + quoted;
        line.Source = TCaptureSource::Region;
        line.RegionX = (*region)[0];
        line.RegionY = (*region)[1];
        line.RegionWidth = (*region)[2];
        line.RegionHeight = (*region)[3];
    } else if (name == "--delay") {
        const auto delay = parseInt(value);
        if (!delay || *delay < 0) return "--delay wants milliseconds (0 or more), not " + quoted;
        line.DelayMs = *delay;
    } else if (name == "--cursor") {
        line.Cursor = true;
    } else if (name == "-o") {
        // A repeated --delay, --type or --copy simply overrides the earlier one, but a second -o
        // is refused.
        if (!line.OutputFile.empty()) return "-o can be given once only";
        // An empty value can only come as a separate empty argument, since "-o=" is not recognised
        // as -o.
        if (value.empty()) return "-o wants a file name, or - for standard output";
        line.OutputFile = value;
    } else if (name == "--type") {
        const auto number = parseInt(value);
        // A number that SaveFileTypeOfNumber doesn't know, like an unparsable text, leaves type
        // empty.
        const auto type = number ? SaveFileTypeOfNumber(*number) : std::nullopt;
        if (!type)
            return "--type wants a number from 1 to " + std::to_string(SaveFileTypes.size()) +
                   ", not " + quoted;
        line.FileType = type;
    } else if (name == "--copy") {
        const auto depth = parseInt(value);
        // Only these four depths are stored, so a CopyDepth of 0 later means --copy was not given.
        if (!depth || (*depth != 1 && *depth != 4 && *depth != 8 && *depth != 24))
            return "--copy wants a depth of 1, 4, 8 or 24 bits, not " + quoted;
        line.CopyDepth = *depth;
    }
    return {};
}

// The checks that need the whole line.
std::string checkCapture(TCommandLine& line) {
    // Checked in order, so the first problem is the one reported: no source, then both
    // destinations or neither, then --type without a file, then a file name whose type can't be
    // told.
    if (line.Source == TCaptureSource::None)
        return "say what to capture: --full, --screen, --active, --region X,Y,W,H, --pick or "
               "--pick-control";
    const bool toFile = !line.OutputFile.empty();
    if (toFile && line.CopyDepth != 0) return "-o and --copy cannot be used together";
    if (!toFile && line.CopyDepth == 0)
        return "say where the capture goes: -o FILE, -o - or --copy DEPTH";
    if (line.FileType && !toFile) return "--type goes with -o";
    // Fills FileType so that a file output always has one: "-o shot.jpg" takes its type from
    // SaveFileTypeForName, while "-o -" gets FullColorPng.
    if (toFile && !line.FileType) {
        // Standard output has no name to go by: a full-colour PNG unless --type says else.
        line.FileType = line.OutputFile == "-" ? TSaveFileType::FullColorPng
                                               : SaveFileTypeForName(line.OutputFile);
        if (!line.FileType)
            return "cannot tell the file type from \"" + line.OutputFile +
                   "\"; name it .bmp, .jpg or .png, or give --type 1..7";
    }
    return {};
}

// Qt's own options, which QApplication takes from the line: those that take the next
// argument as their value, and those that stand alone. Both "-name" and "--name" count.
bool isQtOption(std::string_view name, bool& takesValue) {
    // Names without their leading dash. These also consume the argument that follows.
    static constexpr std::array<std::string_view, 15> withValue{
        "platform",      "platformpluginpath",
        "platformtheme", "plugin",
        "session",       "qwindowgeometry",
        "geometry",      "qwindowtitle",
        "title",         "qwindowicon",
        "icon",          "display",
        "name",          "style",
        "stylesheet"};
    static constexpr std::array<std::string_view, 6> alone{"reverse", "testability", "nograb",
                                                           "dograb",  "widgetcount", "sync"};
    takesValue = std::find(withValue.begin(), withValue.end(), name) != withValue.end();
    // The '='-joined forms are single arguments, so takesValue stays false for them and nothing
    // after them is skipped.
    return takesValue || std::find(alone.begin(), alone.end(), name) != alone.end() ||
           name.starts_with("style=") || name.starts_with("stylesheet=") ||
           name.starts_with("qmljsdebugger=");
}

// The line as QApplication will leave it, known before any display is opened: a mistyped
// option is the caller's error with or without a display.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> left;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        // Turns "--name" into "-name" so that both spellings reach the same check, where substr(1)
        // strips the remaining dash.
        if (name.starts_with("--")) name.remove_prefix(1);
        bool takesValue = false;
        // A lone "-", a word without a dash or an unknown dashed word is kept for
        // CheckWindowArguments to refuse.
        if (name.size() < 2 || name[0] != '-' || !isQtOption(name.substr(1), takesValue)) {
            left.push_back(arguments[i]);
            continue;
        }
        // For example "-platform xcb --foo" drops "-platform" and "xcb" and leaves "--foo".
        if (takesValue) ++i;
    }
    return left;
}

}  // namespace

// With no leftovers the result is a default TCommandLine, the window start; otherwise it is
// Invalid and names only the first leftover.
TCommandLine CheckWindowArguments(const std::vector<std::string>& remaining) {
    if (remaining.empty()) return {};
    return invalid("unknown option \"" + remaining.front() + "\"; see glimmo --help");
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    // No capture option at all means a window start, where Qt's options are allowed. Once one
    // capture option appears, every argument must be one of ours, so a Qt option beside --full is
    // refused below as unknown.
    if (std::none_of(arguments.begin(), arguments.end(),
                     [](const std::string& argument) { return findOption(argument) != nullptr; }))
        return CheckWindowArguments(withoutQtOptions(arguments));
    TCommandLine line;
    bool help = false, version = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const OptionSpec* option = findOption(argument);
        if (!option) return CheckWindowArguments({arguments[i]});
        const size_t equals = argument.find('=');
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!option->takesValue) return invalid(std::string(option->name) + " takes no value");
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            // For example "-o" as the last argument.
            if (i + 1 == arguments.size())
                return invalid(std::string(option->name) + " needs a value; see glimmo --help");
            // The next argument is taken whatever it looks like: "-o --full" names a file "--full"
            // and leaves the source unset.
            value = arguments[++i];
        }
        // Help and version still pass through applyOption, which accepts them, so an error
        // elsewhere on the line is still reported instead.
        if (option->name == "--help" || option->name == "-h") help = true;
        if (option->name == "--version") version = true;
        if (const std::string error = applyOption(line, option->name, value); !error.empty())
            return invalid(error);
    }
    // Help wins over version, and both skip checkCapture, so "--help --full" is a help line and
    // not a missing-destination error.
    if (help)
        line.Mode = TCommandMode::Help;
    else if (version)
        line.Mode = TCommandMode::Version;
    else if (const std::string error = checkCapture(line); !error.empty())
        return invalid(error);
    else
        line.Mode = TCommandMode::Capture;
    return line;
}

std::string VersionText() {
    return "Glimmo " GLIMMO_VERSION "\n";
}

// Both texts list the same options, type numbers and exit statuses, so they must be changed
// together.
std::string UsageText(bool japanese) {
    if (japanese)
        return "使い方: glimmo [対象] [--delay ミリ秒] [--cursor] (-o ファイル [--type 1..7] | -o "
               "- "
               "| --copy 色数)\n"
               "オプションなしで起動するとウィンドウが開きます。\n"
               "\n"
               "対象（どれか一つ）:\n"
               "  --full               画面全体（プライマリモニター）\n"
               "  --screen             デスクトップ全体（すべてのモニター）\n"
               "  --active             アクティブウィンドウ\n"
               "  --region X,Y,幅,高さ  デスクトップ上の矩形（ピクセル、どのモニターでも）\n"
               "  --pick               静止した画面上でウィンドウをクリックして選ぶ（Escで中止）\n"
               "  --pick-control       同じようにボタンなどのコントロールを選ぶ（Escで中止）\n"
               "タイミング:\n"
               "  --delay ミリ秒        キャプチャーの前に待つ時間（既定 0）\n"
               "  --cursor             マウスカーソルも写す\n"
               "出力先（どれか一つ）:\n"
               "  -o ファイル           ファイルに保存（書き終えてから置き換えます）\n"
               "  --type 1..7          形式: 1 モノクロ, 2 16色, 3 256色, 4 "
               "フルカラーの各ビットマップ,\n"
               "                       5 JPEG, 6 256色PNG, 7 フルカラーPNG\n"
               "                       （既定は拡張子から: .bmp 4, .jpg/.jpeg 5, .png 7）\n"
               "  -o -                 標準出力に書く（既定はフルカラーPNG）\n"
               "  --copy 1|4|8|24      クリップボードにコピーし、他のプログラムが\n"
               "                       クリップボードを使うか、クリップボードマネージャーが\n"
               "                       受け取るまで終了しません\n"
               "形式ごとのオプション（解像度、品質、圧縮など）は設定ダイアログの値を使います。\n"
               "設定は書き換えません。\n"
               "  -h, --help           この説明\n"
               "  --version            バージョン\n"
               "\n"
               "終了コード: 0 成功, 1 選択を中止, 2 オプションの誤り, 3 キャプチャー・保存の失敗\n";
    return "Usage: glimmo WHAT [--delay MS] [--cursor] (-o FILE [--type 1..7] | -o - | --copy "
           "DEPTH)\n"
           "Without options the window opens.\n"
           "\n"
           "What (one of):\n"
           "  --full               the whole screen (the primary monitor)\n"
           "  --screen             the whole desktop (every monitor)\n"
           "  --active             the active window\n"
           "  --region X,Y,W,H     a rectangle of the desktop, in pixels, on any monitor\n"
           "  --pick               click a window on the frozen screen (Escape cancels)\n"
           "  --pick-control       click a control (a button, a field) the same way\n"
           "When:\n"
           "  --delay MS           wait this long before capturing (default 0)\n"
           "  --cursor             draw the mouse cursor too\n"
           "Where (one of):\n"
           "  -o FILE              save to FILE, replaced only once written whole\n"
           "  --type 1..7          1 black and white, 2 16-colour, 3 256-colour, 4 full-colour\n"
           "                       bitmap, 5 JPEG, 6 256-colour PNG, 7 full-colour PNG\n"
           "                       (default from the name: .bmp 4, .jpg/.jpeg 5, .png 7)\n"
           "  -o -                 write to standard output (default full-colour PNG)\n"
           "  --copy 1|4|8|24      copy to the clipboard at that depth, and stay until another\n"
           "                       program takes the clipboard or a clipboard manager has it\n"
           "The format options (resolution, quality, compression, ...) are those of the\n"
           "options dialog; a command-line run never changes them.\n"
           "  -h, --help           this text\n"
           "  --version            the version\n"
           "\n"
           "Exit status: 0 done, 1 pick cancelled, 2 bad option, 3 capture or save failed\n";
}

}  // namespace glimmo
