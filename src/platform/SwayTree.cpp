/*
 * Reads sway's JSON replies with Qt's JSON classes: get_tree is walked depth-first into a list of
 * visible windows, topmost first, together with the focused window, and get_outputs is scanned for
 * the active outputs' scales and the focused output's name. JSON that does not parse gives an
 * empty document, whose object and array are empty, so the results come out empty.
 */
#include "platform/SwayTree.h"

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/DesktopLayout.h"

namespace glimmo {
namespace {

QJsonDocument Parse(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), qsizetype(json.size())));
}

TLogicalRect LogicalRectOf(const QJsonObject& rect) {
    return {rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt()};
}

// A window, not a split container: a container without children that holds a program.
bool IsView(const QJsonObject& node) {
    const QString type = node["type"].toString();
    // Split containers have children, so only leaf containers that report a pid count as windows.
    return (type == "con" || type == "floating_con") && node["nodes"].toArray().isEmpty() &&
           node.contains("pid");
}

TWindowInfo WindowOf(const QJsonObject& node, double desktopScale) {
    TWindowInfo window;
    window.Handle = static_cast<TWindowHandle>(node["id"].toInteger());
    window.Rect = DesktopRect(LogicalRectOf(node["rect"].toObject()), desktopScale);
    window.Visible = true;
    // Own marks the windows of this very process by comparing the reported pid with getpid().
    window.Own = node["pid"].toInteger() == getpid();
    window.Title = node["name"].toString().toStdString();
    QString className = node["app_id"].toString();  // null for X11 programs
    // An empty app_id falls back to the class in window_properties.
    if (className.isEmpty()) className = node["window_properties"].toObject()["class"].toString();
    window.ClassName = className.toStdString();
    return window;
}

class TTreeWalk {
  public:
    explicit TTreeWalk(double desktopScale) : scale_(desktopScale) {}

    // Floating windows lie above the tiled ones, the last listed on top; a full-screen
    // window above both.
    void Visit(const QJsonObject& node) {
        // The focused window becomes Active even when it is not visible.
        if (node["focused"].toBool() && IsView(node))
            result_.Active = static_cast<TWindowHandle>(node["id"].toInteger());
        if (IsView(node)) {
            if (node["visible"].toBool())
                (node["fullscreen_mode"].toInt() != 0 ? fullscreen_ : result_.Windows)
                    .push_back(WindowOf(node, scale_));
            return;
        }
        const QJsonArray floating = node["floating_nodes"].toArray();
        // Floating children are visited last-listed first, so the topmost comes first; tiled
        // children follow below them.
        for (auto child = floating.end(); child != floating.begin();) Visit((--child)->toObject());
        for (const QJsonValue child : node["nodes"].toArray()) Visit(child.toObject());
    }

    TSwayWindows Result() && {
        // Full-screen windows go in front of every other window in the result, keeping their
        // order.
        result_.Windows.insert(result_.Windows.begin(), fullscreen_.begin(), fullscreen_.end());
        return std::move(result_);
    }

  private:
    double scale_;
    TSwayWindows result_;
    std::vector<TWindowInfo> fullscreen_;
};

}  // namespace

TSwayWindows ParseSwayTree(const std::string& json, double desktopScale) {
    TTreeWalk walk(desktopScale);
    walk.Visit(Parse(json).object());
    return std::move(walk).Result();
}

double SwayDesktopScale(const std::string& json) {
    std::vector<double> scales;
    for (const QJsonValue output : Parse(json).array())
        if (output["active"].toBool()) scales.push_back(output["scale"].toDouble(1));
    return DesktopScale(scales);
}

std::optional<std::string> SwayFocusedOutput(const std::string& json) {
    for (const QJsonValue output : Parse(json).array())
        if (output["focused"].toBool()) return output["name"].toString().toStdString();
    return std::nullopt;
}

}  // namespace glimmo
