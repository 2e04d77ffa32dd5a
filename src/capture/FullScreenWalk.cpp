#include "capture/FullScreenWalk.h"

#include <algorithm>

namespace glimmo {
namespace {

// Nesting deeper than this is left out, so a hostile window tree cannot exhaust the stack.
constexpr int MaxNesting = 256;

class TWindowWalk {
  public:
    explicit TWindowWalk(TWindowSystem& system) : system_(system), screen_(system.ScreenRect()) {}

    std::vector<TWinRect> Run() {
        for (TWindowHandle window : system_.TopLevelWindows())
            if (!Visit(window)) break;
        if (list_.size() < MaxListedWindows) AddDesktop();
        return std::move(list_);
    }

  private:
    // False once the list is full.
    bool Visit(TWindowHandle window, int depth = 0) {
        const TWindowInfo info = system_.WindowInfo(window);
        if (!info.Visible || info.Minimized || info.Own || OffScreen(info.Rect)) return true;
        if (list_.size() >= MaxListedWindows) return false;
        list_.push_back(Entry(info));
        if (depth >= MaxNesting) return true;
        for (TWindowHandle child : system_.ChildWindows(window))
            if (!Visit(child, depth + 1)) return false;
        return true;
    }

    // Window managers keep helper windows outside the screen; nobody can point at them.
    bool OffScreen(const TRect& rect) const {
        return rect.Right <= screen_.Left || rect.Left >= screen_.Right ||
               rect.Bottom <= screen_.Top || rect.Top >= screen_.Bottom;
    }

    static TWinRect Entry(const TWindowInfo& info) {
        TWinRect entry;
        entry.Rect = info.Rect;
        entry.Handle = info.Handle;
        entry.Parent = info.Parent;
        entry.Title = info.Title == "Program Manager" ? DesktopTitle : LimitName(info.Title);
        // Characters, not "{" and "}": the string forms set off a false -Wrestrict in GCC 12
        // at -O3.
        if (!info.ClassName.empty()) entry.ClassText = '{' + LimitName(info.ClassName) + '}';
        return entry;
    }

    void AddDesktop() {
        TWindowInfo desktop = system_.WindowInfo(system_.DesktopWindow());
        desktop.Title = DesktopTitle;
        list_.push_back(Entry(desktop));
    }

    TWindowSystem& system_;
    TRect screen_;
    std::vector<TWinRect> list_;
};

}  // namespace

std::string LimitName(const std::string& text) {
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && ++characters > MaxNameLength) return text.substr(0, i);
    }
    return text;
}

std::vector<TWinRect> BuildWindowList(TWindowSystem& system) {
    return TWindowWalk(system).Run();
}

void HitTest(const std::vector<TWinRect>& list, int start, TPoint point, bool controlMode,
             TWindowHit& hit) {
    const int count = static_cast<int>(list.size());
    for (int i = std::max(start, 0); i < count; ++i) {
        const TWinRect& entry = list[i];
        if (!PtInRect(entry.Rect, point)) continue;
        if (start >= 0 && entry.Parent != list[start].Handle) continue;
        // A window with neither title nor class adds no name, and no empty braces.
        const std::string& name = entry.Title.empty() ? entry.ClassText : entry.Title;
        if (!hit.HintText.empty() && !name.empty()) hit.HintText += " - ";
        hit.HintText += name;
        hit.TopLeft = {entry.Rect.Left, entry.Rect.Top};
        hit.BottomRight = {entry.Rect.Right, entry.Rect.Bottom};
        if (controlMode) HitTest(list, i, point, controlMode, hit);
        return;
    }
}

}  // namespace glimmo
