// The script reader of the fake window system.
#include <iomanip>
#include <sstream>

#include "platform/FakeWindowSystem.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// Reads the whitespace-separated fields of one script line, in the order a command lays them out.
// Every reader calls Fail, which throws EConvertError naming the line, when its field is missing
// or malformed.
class TScriptLine {
  public:
    TScriptLine(const std::string& text, int number) : in_(text), number_(number) {}

    template <typename T>
    T Next() {
        T value{};
        if (!(in_ >> value)) Fail();
        return value;
    }
    // std::quoted lets a title hold spaces. A field that does not start with a quote is read as
    // one plain word.
    std::string Quoted() {
        std::string value;
        if (!(in_ >> std::quoted(value))) Fail();
        return value;
    }
    // The whole token must be hex digits. For example, "FFx" fails the used == size check, "zz"
    // makes stoul throw, and values above 32 bits are rejected.
    uint32_t Hex() {
        std::string text = Next<std::string>();
        try {
            size_t used = 0;
            const unsigned long value = std::stoul(text, &used, 16);
            if (used == text.size() && value <= 0xFFFFFFFFul) return static_cast<uint32_t>(value);
        } catch (const std::exception&) {
        }
        // Reached when stoul threw or a check failed. Fail never returns, so no value is needed
        // after it.
        Fail();
    }
    TRect Rect() {
        TRect rect;
        rect.Left = Next<int>();
        rect.Top = Next<int>();
        rect.Right = Next<int>();
        rect.Bottom = Next<int>();
        return rect;
    }
    [[noreturn]] void Fail() const {
        throw EConvertError("Fake window script: cannot read line " + std::to_string(number_));
    }

  private:
    std::istringstream in_;
    int number_;
};

// Shifts so that each channel's byte lies lowest. For example, 0x336699 passes 0x33, 0x3366 and
// 0x336699, whose low bytes are 33, 66 and 99.
TColor FromRGBHex(uint32_t rgb) {
    return RGBColor(rgb >> 16, rgb >> 8, rgb);
}

// The window starts visible, and the flags are applied in order, so "visible,hidden" ends hidden.
// An unknown word fails the line, and so does an empty item, as in "visible,,own".
void ApplyFlags(TWindowInfo& info, const std::string& flags, const TScriptLine& line) {
    std::istringstream in(flags);
    std::string flag;
    while (std::getline(in, flag, ',')) {
        if (flag == "visible")
            info.Visible = true;
        else if (flag == "hidden")
            info.Visible = false;
        else if (flag == "minimized")
            info.Minimized = true;
        else if (flag == "own")
            info.Own = true;
        else
            line.Fail();
    }
}

void ReadWindow(TFakeWindowSystem& system, TScriptLine& line) {
    const auto handle = line.Next<TWindowHandle>();
    const auto parent = line.Next<TWindowHandle>();
    const TRect rect = line.Rect();
    const auto flags = line.Next<std::string>();
    auto title = line.Quoted();
    auto className = line.Next<std::string>();
    // AddWindow marks the window visible; ApplyFlags may change that afterwards.
    TWindowInfo& info = system.AddWindow(handle, parent, rect, title, className);
    ApplyFlags(info, flags, line);
}

void ReadControl(TFakeWindowSystem& system, TScriptLine& line) {
    TFakeControl control;
    control.Window = line.Next<TWindowHandle>();
    control.Info.Rect = line.Rect();
    control.Info.Name = line.Quoted();
    control.Info.Role = line.Quoted();
    // Controls keep script order. The finder picks the last match, so later lines act as the
    // deeper controls.
    system.Controls.push_back(std::move(control));
}

void ReadCursor(TFakeWindowSystem& system, TScriptLine& line) {
    TCursorImage cursor;
    cursor.Width = line.Next<int>();
    cursor.Height = line.Next<int>();
    cursor.HotX = line.Next<int>();
    cursor.HotY = line.Next<int>();
    if (cursor.Width <= 0 || cursor.Height <= 0 || cursor.Width > 256 || cursor.Height > 256)
        line.Fail();
    // One AARRGGBB value fills every pixel. For example, a 2×3 cursor gets six equal pixels. The
    // hot spot is not checked against the size.
    cursor.Pixels.assign(static_cast<size_t>(cursor.Width) * cursor.Height, line.Hex());
    system.Cursor = std::move(cursor);
}

// Replaces the whole system with a new one, which drops everything read before. A screen line
// therefore belongs first in a script.
void ReadScreen(std::unique_ptr<TFakeWindowSystem>& system, TScriptLine& line) {
    const int width = line.Next<int>();
    const int height = line.Next<int>();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) line.Fail();
    int bits = 32;
    try {
        // The bit depth is optional. When the field is missing or not a number, Next throws and
        // bits stays 32.
        bits = line.Next<int>();
    } catch (const EConvertError&) {
    }
    // For example, "screen 800 600 24" fails here.
    if (bits != 16 && bits != 32) line.Fail();
    system = std::make_unique<TFakeWindowSystem>(width, height, bits == 16 ? pf16bit : pf32bit);
}

// Every command except screen uses the current system. Before any screen line, that is the default
// 1920×1080 one made by the loader. For pointer, a braced list evaluates its elements left to
// right, so x is read before y.
void ReadCommand(std::unique_ptr<TFakeWindowSystem>& system, TScriptLine& line) {
    const auto command = line.Next<std::string>();
    if (command == "screen")
        ReadScreen(system, line);
    else if (command == "fill") {
        const TRect rect = line.Rect();
        system->FillScreen(rect, FromRGBHex(line.Hex()));
    } else if (command == "window")
        ReadWindow(*system, line);
    else if (command == "foreground")
        system->Foreground = line.Next<TWindowHandle>();
    else if (command == "pointer")
        system->Pointer = {line.Next<int>(), line.Next<int>()};
    else if (command == "cursor")
        ReadCursor(*system, line);
    else if (command == "control")
        ReadControl(*system, line);
    else
        line.Fail();
}

}  // namespace

std::unique_ptr<TFakeWindowSystem> LoadFakeWindowSystem(std::istream& script) {
    auto system = std::make_unique<TFakeWindowSystem>();
    std::string text;
    // Every physical line is counted, blank and comment lines too, so the number in an error
    // matches the file.
    for (int number = 1; std::getline(script, text); ++number) {
        const auto hash = text.find('#');
        // A '#' anywhere cuts off the rest of the line, inside a quoted title as well.
        if (hash != std::string::npos) text.erase(hash);
        // Lines holding only spaces, tabs or '\r' are skipped; the '\r' covers CRLF files.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        TScriptLine line(text, number);
        ReadCommand(system, line);
    }
    return system;
}

}  // namespace glimmo
