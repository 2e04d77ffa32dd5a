// sway's IPC replies read into windows: only visible windows, topmost first (full screen,
// floating from the top, tiled), rectangles at the desktop scale, names and the focus.
#include <gtest/gtest.h>

#include "platform/SwayTree.h"

namespace glimmo {
namespace {

// One output with a workspace: a tiled terminal, a tabbed pair of which one tab is hidden,
// two floating windows (the last one on top) and an X11 program in full screen.
const char* const Tree =
    R"({"id": 1, "type": "root", "rect": {"x":0,"y":0,"width":1280,"height":720},
 "nodes": [{"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [
  {"id": 4, "type": "workspace", "name": "1", "focused": false, "nodes": [
   {"id": 10, "type": "con", "name": "端末", "app_id": "foot", "pid": 100, "visible": true,
    "focused": true, "rect": {"x": 0, "y": 0, "width": 640, "height": 720}, "nodes": []},
   {"id": 11, "type": "con", "name": null, "layout": "tabbed",
    "rect": {"x": 640, "y": 0, "width": 640, "height": 720}, "nodes": [
     {"id": 12, "type": "con", "name": "shown tab", "app_id": "a", "pid": 101, "visible": true,
      "rect": {"x": 640, "y": 20, "width": 640, "height": 700}, "nodes": []},
     {"id": 13, "type": "con", "name": "hidden tab", "app_id": "b", "pid": 102, "visible": false,
      "rect": {"x": 640, "y": 20, "width": 640, "height": 700}, "nodes": []}]}],
   "floating_nodes": [
    {"id": 20, "type": "floating_con", "name": "lower", "app_id": "c", "pid": 103, "visible": true,
     "rect": {"x": 100, "y": 100, "width": 200, "height": 100}, "nodes": []},
    {"id": 21, "type": "floating_con", "name": "upper", "app_id": null, "pid": 104, "visible": true,
     "window_properties": {"class": "XTerm"},
     "rect": {"x": 150, "y": 150, "width": 200, "height": 100}, "nodes": []}]},
  {"id": 5, "type": "workspace", "name": "2", "nodes": [
   {"id": 30, "type": "con", "name": "full", "app_id": "d", "pid": 105, "visible": true,
    "fullscreen_mode": 1, "rect": {"x": 0, "y": 0, "width": 1280, "height": 720}, "nodes": []}]}
 ]}]})";

TEST(SwayTree, VisibleWindowsTopmostFirst) {
    const TSwayWindows sway = ParseSwayTree(Tree, 2);
    std::vector<TWindowHandle> order;
    for (const TWindowInfo& window : sway.Windows) order.push_back(window.Handle);
    EXPECT_EQ(order, (std::vector<TWindowHandle>{30, 21, 20, 10, 12}));
    EXPECT_EQ(sway.Active, 10u);

    const TWindowInfo& terminal = sway.Windows[3];
    EXPECT_EQ(terminal.Rect, (TRect{0, 0, 1280, 1440}));
    EXPECT_EQ(terminal.Title, "端末");
    EXPECT_EQ(terminal.ClassName, "foot");
    EXPECT_TRUE(terminal.Visible);
    EXPECT_EQ(sway.Windows[1].ClassName, "XTerm");  // an X11 program has a class, no app id
    EXPECT_EQ(sway.Windows[1].Rect, (TRect{300, 300, 700, 500}));
}

TEST(SwayTree, RepliesThatAreNotSways) {
    for (const char* reply : {"", "not json", "[]", R"({"type": "root"})"}) {
        const TSwayWindows sway = ParseSwayTree(reply, 1);
        EXPECT_TRUE(sway.Windows.empty()) << reply;
        EXPECT_EQ(sway.Active, NoWindow) << reply;
    }
}

TEST(SwayTree, OutputsGiveScaleAndFocus) {
    const char* const outputs = R"([
        {"name": "HEADLESS-1", "active": true, "scale": 1.0, "focused": false},
        {"name": "HEADLESS-2", "active": true, "scale": 1.5, "focused": true},
        {"name": "HEADLESS-3", "active": false, "scale": 3.0, "focused": false}])";
    EXPECT_EQ(SwayDesktopScale(outputs), 1.5);
    EXPECT_EQ(SwayFocusedOutput(outputs), "HEADLESS-2");
    EXPECT_EQ(SwayDesktopScale("[]"), 1);
    EXPECT_EQ(SwayFocusedOutput("{}"), std::nullopt);
}

}  // namespace
}  // namespace glimmo
