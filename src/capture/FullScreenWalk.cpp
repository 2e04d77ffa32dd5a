#include "capture/FullScreenWalk.h"

#include <algorithm>
#include <unordered_map>

namespace glimmo {
namespace {

// Nesting deeper than this is left out, so a hostile window tree cannot exhaust the stack.
constexpr int MaxNesting = 256;
// The last entry is kept for the desktop, so that it can always be picked.
constexpr size_t MaxListedOthers = MaxListedWindows - 1;

// The tree is read a level at a time, each level in one exchange with the window system
// (a walk window by window waited for every answer in turn), and then listed in pre-order.
class TWindowWalk {
  public:
    TWindowWalk(TWindowSystem& system, bool withChildNames)
        : system_(system), screen_(system.ScreenRect()), withChildNames_(withChildNames) {}

    std::vector<TWinRect> Run() {
        const TWindowHandle desktop = system_.DesktopWindow();
        std::vector<TWindowHandle> level =
            Keep(desktop, system_.VisibleChildWindowInfos({desktop}, true)[0]);
        for (int depth = 0; depth < MaxNesting && !level.empty(); ++depth) {
            const auto children = system_.VisibleChildWindowInfos(level, withChildNames_);
            std::vector<TWindowHandle> next;
            for (size_t i = 0; i < level.size(); ++i) {
                const auto kept = Keep(level[i], children[i]);
                next.insert(next.end(), kept.begin(), kept.end());
            }
            // Of one level, pre-order lists the first ones first: no more can be listed.
            if (next.size() > MaxListedOthers) next.resize(MaxListedOthers);
            level = std::move(next);
        }
        List(desktop);
        AddDesktop();
        return std::move(list_);
    }

  private:
    // The children of Parent that can be listed; returns their handles.
    std::vector<TWindowHandle> Keep(TWindowHandle parent, const std::vector<TWindowInfo>& infos) {
        std::vector<TWindowHandle> kept;
        auto& children = children_[parent];
        for (const TWindowInfo& info : infos) {
            if (!info.Visible || info.Minimized || info.Own || OffScreen(info.Rect)) continue;
            kept.push_back(info.Handle);
            children.push_back(Entry(info));
        }
        return kept;
    }

    // Parent's children, each followed by its own, while there is room.
    void List(TWindowHandle parent) {
        const auto found = children_.find(parent);
        if (found == children_.end()) return;
        for (TWinRect& entry : found->second) {
            if (list_.size() >= MaxListedOthers) return;
            const TWindowHandle handle = entry.Handle;
            list_.push_back(std::move(entry));
            List(handle);
        }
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
    bool withChildNames_;
    std::unordered_map<TWindowHandle, std::vector<TWinRect>> children_;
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

std::vector<TWinRect> BuildWindowList(TWindowSystem& system, bool withChildNames) {
    return TWindowWalk(system, withChildNames).Run();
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
        hit.Index = i;
        if (controlMode) HitTest(list, i, point, controlMode, hit);
        return;
    }
}

void AddDrawnControl(const std::vector<TWinRect>& list, TPoint point,
                     const TControlLookup& controlAt, TWindowHit& hit) {
    if (!controlAt || hit.Index < 0 || hit.Index >= static_cast<int>(list.size())) return;
    const TWinRect& window = list[hit.Index];
    // Only where no window of the program's own lies under the point; never the desktop.
    if (window.Parent != NoWindow || hit.Index + 1 == static_cast<int>(list.size())) return;
    const auto control = controlAt(window.Handle, point);
    if (!control) return;
    const TRect area{std::max(control->Rect.Left, window.Rect.Left),
                     std::max(control->Rect.Top, window.Rect.Top),
                     std::min(control->Rect.Right, window.Rect.Right),
                     std::min(control->Rect.Bottom, window.Rect.Bottom)};
    if (!PtInRect(area, point)) return;
    std::string name = LimitName(control->Name);
    if (name.empty() && !control->Role.empty()) name = '{' + LimitName(control->Role) + '}';
    if (!hit.HintText.empty() && !name.empty()) hit.HintText += " - ";
    hit.HintText += name;
    hit.TopLeft = {area.Left, area.Top};
    hit.BottomRight = {area.Right, area.Bottom};
}

}  // namespace glimmo
