// The control pick inside programs that draw their controls themselves (GTK, Qt): asked
// over the accessibility bus, one hit test per level from the program's window down to the
// deepest control under the point, so a pick costs as many calls as the control is deep,
// however many controls the window holds.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AccessiblePlace.h"
#include "platform/ToolkitHooks.h"
#include "platform/WindowSystem.h"

namespace glimmo {

class TAtspiControlFinder : public TControlFinder {
  public:
    using TFactsOf = TAccessibleFactsOf;

    // Takes over Bus, a connection of its own, and closes it when it goes.
    TAtspiControlFinder(QDBusConnection bus, TFactsOf factsOf);
    ~TAtspiControlFinder() override;
    TAtspiControlFinder(const TAtspiControlFinder&) = delete;
    TAtspiControlFinder& operator=(const TAtspiControlFinder&) = delete;

    std::optional<TControlInfo> ControlAt(TWindowHandle window, TPoint point) override;

    // How many programs missed the time limit so far.
    int LeftOutCount() const { return static_cast<int>(leftOut_.size()); }

  private:
    struct TObject {
        QString Service, Path;
        friend bool operator==(const TObject&, const TObject&) = default;
    };
    struct TWindowMatch {
        TObject Window;
        TAccessiblePlace Place;
    };

    const std::optional<TWindowMatch>& Match(TWindowHandle window);
    std::optional<TWindowMatch> FindWindow(const TAccessibleWindowFacts& facts);
    std::vector<TObject> ProgramsOf(uint32_t processId);
    std::optional<TControlInfo> Describe(const TObject& object, const TAccessiblePlace& place);
    QDBusMessage Call(const TObject& object, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments = {}) const;
    // Sends all calls at once and waits for every answer; a program that misses the time
    // limit is left out from then on. An error answer comes back as nothing.
    std::vector<std::optional<QDBusMessage>> Send(const std::vector<QDBusMessage>& calls,
                                                  const std::vector<QString>& services);

    QDBusConnection bus_;
    TFactsOf factsOf_;
    std::map<TWindowHandle, std::optional<TWindowMatch>> windows_;
    std::optional<std::map<uint32_t, std::vector<TObject>>> programs_;  // by process id
    std::set<QString> leftOut_;
};

}  // namespace glimmo
