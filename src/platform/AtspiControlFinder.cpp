// The hit test over the accessibility bus: the registry's programs of a process, their
// windows' extents and titles, then one GetAccessibleAtPoint per level. Every reply is
// another program's data: its signature is checked before it is read.
#include "platform/AtspiControlFinder.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <utility>

#include "platform/AtspiBus.h"

namespace glimmo {
namespace {

const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ComponentInterface = QStringLiteral("org.a11y.atspi.Component");
// A reference to this path is how a program says nothing lies under the point; ControlAt ends its
// descent on it.
const QString NullPath = QStringLiteral("/org/a11y/atspi/null");
// Coordinate-type argument of every GetExtents and GetAccessibleAtPoint call here; whatever units
// come back are mapped through the window's TAccessiblePlace and never used as they stand.
constexpr uint32_t ScreenCoordinates = 0;
// The state set arrives as an array of 32-bit words; ReadShowing tests this bit in the first word
// only.
constexpr uint32_t ShowingState = 1u << 25;  // in the first word of the state set
// Deeper nesting than this is no program's layout; it stops a loop of references.
constexpr int MaxDepth = 32;
// A program that answers each call just within the limit could still hold a move for
// the whole descent: past this much in one move, it is left out like a hung one.
constexpr int MoveBudgetMs = 3 * AccessibilityCallLimitMs;

// True only for a reply that came, has exactly this signature and exactly one argument, which is
// what lets the readers below take front() and demarshal that type without further checks.
bool Answered(const std::optional<QDBusMessage>& reply, const char* signature) {
    return reply && reply->signature() == QLatin1String(signature) &&
           reply->arguments().size() == 1;
}

QDBusArgument Argument(const QDBusMessage& reply) {
    return reply.arguments().front().value<QDBusArgument>();
}

// A reference "(so)": the service and the object path.
template <typename TObject>
std::optional<TObject> ReadObject(const std::optional<QDBusMessage>& reply) {
    // An error, a timeout or a reply of any other shape yields nothing, which ControlAt treats as
    // the end of the descent.
    if (!Answered(reply, "(so)")) return std::nullopt;
    const QDBusArgument argument = Argument(*reply);
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return TObject{service, path.path()};
}

template <typename TObject>
std::vector<TObject> ReadObjects(const std::optional<QDBusMessage>& reply) {
    std::vector<TObject> objects;
    // A missing or malformed list reads as empty, so an unanswering registry or program simply
    // contributes no programs or windows.
    if (!Answered(reply, "a(so)")) return objects;
    const QDBusArgument argument = Argument(*reply);
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        objects.push_back({service, path.path()});
    }
    argument.endArray();
    return objects;
}

// Extents "(iiii)": x, y, width, height.
std::optional<TRect> ReadExtents(const std::optional<QDBusMessage>& reply) {
    if (!Answered(reply, "(iiii)")) return std::nullopt;
    const QDBusArgument argument = Argument(*reply);
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    // Edges are derived from origin and size: (10, 20, 30, 40) becomes {10, 20, 40, 60}. An empty
    // or negative size gives nothing, so such an object neither matches a window nor counts as a
    // control.
    if (width <= 0 || height <= 0) return std::nullopt;
    return TRect{x, y, x + width, y + height};
}

bool ReadShowing(const std::optional<QDBusMessage>& reply) {
    if (!Answered(reply, "au")) return false;
    const QDBusArgument argument = Argument(*reply);
    argument.beginArray();
    uint32_t first = 0;
    // An empty set leaves First at 0, which reads as not showing; the remaining words are read
    // only so that the array is consumed before endArray.
    if (!argument.atEnd()) argument >> first;
    while (!argument.atEnd()) {
        uint32_t more = 0;
        argument >> more;
    }
    argument.endArray();
    return (first & ShowingState) != 0;
}

std::string ReadText(const std::optional<QDBusMessage>& reply) {
    // GetRoleName answers with a plain string, while the Name property read through Properties.Get
    // comes wrapped in a variant. A variant holding anything but a string, or any failed call,
    // gives an empty text.
    if (Answered(reply, "s")) return reply->arguments().front().toString().toStdString();
    if (Answered(reply, "v")) {
        const QVariant value = reply->arguments().front().value<QDBusVariant>().variant();
        if (value.metaType() == QMetaType::fromType<QString>())
            return value.toString().toStdString();
    }
    return {};
}

}  // namespace

TAtspiControlFinder::TAtspiControlFinder(QDBusConnection bus, TFactsOf factsOf)
    : bus_(std::move(bus)), factsOf_(std::move(factsOf)) {}

TAtspiControlFinder::~TAtspiControlFinder() {
    const QString name = bus_.name();
    // Drops this object's own reference to the named connection first, since Qt closes a named
    // connection only once no QDBusConnection still refers to it.
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

QDBusMessage TAtspiControlFinder::Call(const TObject& object, const QString& interface,
                                       const QString& method,
                                       const QList<QVariant>& arguments) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(object.Service, object.Path, interface, method);
    // Only builds the message; Send is what dispatches it.
    call.setArguments(arguments);
    // Nothing is started by a pick, not even the bus's own registry.
    call.setAutoStartService(false);
    return call;
}

std::vector<std::optional<QDBusMessage>> TAtspiControlFinder::Send(
    const std::vector<QDBusMessage>& calls, const std::vector<QString>& services) {
    std::vector<QDBusPendingCall> pending;
    pending.reserve(calls.size());
    // All calls go out before any wait, so a batch costs about one time limit however many calls
    // it holds.
    for (const QDBusMessage& call : calls)
        pending.push_back(bus_.asyncCall(call, AccessibilityCallLimitMs));
    std::vector<std::optional<QDBusMessage>> replies;
    // Replies keep the order and count of Calls; Services[i] must name the service of Calls[i].
    for (size_t i = 0; i < pending.size(); ++i) {
        pending[i].waitForFinished();
        const QDBusMessage reply = pending[i].reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            replies.emplace_back(reply);
            continue;
        }
        const QDBusError::ErrorType error = pending[i].error().type();
        // Only a missing answer puts the service on the left-out list. An error answer, such as an
        // unsupported interface, gives nothing for this call but keeps the program in later picks.
        if (error == QDBusError::NoReply || error == QDBusError::Timeout)
            leftOut_.insert(services[i]);
        replies.emplace_back();
    }
    return replies;
}

std::vector<TAtspiControlFinder::TObject> TAtspiControlFinder::ProgramsOf(uint32_t processId) {
    // The registry is listed once per finder. The map, even an empty one, is reused for every
    // later process id, so programs started afterwards are not seen by this finder.
    if (!programs_) {
        programs_.emplace();
        const QString registry = QStringLiteral("org.a11y.atspi.Registry");
        const auto listed =
            Send({Call({registry, QStringLiteral("/org/a11y/atspi/accessible/root")},
                       AccessibleInterface, QStringLiteral("GetChildren"))},
                 {registry});
        const auto programs = ReadObjects<TObject>(listed.front());
        std::vector<QDBusMessage> asks;
        std::vector<QString> services;
        const QString daemon = QStringLiteral("org.freedesktop.DBus");
        for (const TObject& program : programs) {
            asks.push_back(Call({daemon, QStringLiteral("/org/freedesktop/DBus")}, daemon,
                                QStringLiteral("GetConnectionUnixProcessID"), {program.Service}));
            // A timeout here is charged to the bus daemon's name, not to the program asked about.
            services.push_back(daemon);
        }
        const auto ids = Send(asks, services);
        for (size_t i = 0; i < programs.size(); ++i)
            if (Answered(ids[i], "u"))
                (*programs_)[ids[i]->arguments().front().toUInt()].push_back(programs[i]);
    }
    const auto found = programs_->find(processId);
    return found == programs_->end() ? std::vector<TObject>{} : found->second;
}

// The program's windows whose extents cover one of the X window's rectangles; of several,
// the one with the X window's title.
std::optional<TAtspiControlFinder::TWindowMatch> TAtspiControlFinder::FindWindow(
    const TAccessibleWindowFacts& facts) {
    std::vector<TWindowMatch> fits;
    std::vector<bool> titled;
    for (const TObject& program : ProgramsOf(facts.ProcessId)) {
        // A program once left out is not asked again, even for another window.
        if (leftOut_.contains(program.Service)) continue;
        const auto listed = Send(
            {Call(program, AccessibleInterface, QStringLiteral("GetChildren"))}, {program.Service});
        const auto windows = ReadObjects<TObject>(listed.front());
        std::vector<QDBusMessage> asks;
        std::vector<QString> services;
        for (const TObject& window : windows) {
            asks.push_back(Call(window, ComponentInterface, QStringLiteral("GetExtents"),
                                {ScreenCoordinates}));
            asks.push_back(Call(window, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"),
                                {AccessibleInterface, QStringLiteral("Name")}));
            // Two calls are made per window, extents then name, so window i's replies sit at 2i
            // and 2i + 1, and Services has one entry per call.
            services.insert(services.end(), 2, window.Service);
        }
        const auto replies = Send(asks, services);
        for (size_t i = 0; i < windows.size(); ++i) {
            const auto extents = ReadExtents(replies[2 * i]);
            const auto place = extents ? PlaceOf(*extents, facts.Places) : std::nullopt;
            if (!place) continue;
            fits.push_back({windows[i], *place});
            // Titled runs parallel to Fits, one flag per fitting window.
            titled.push_back(ReadText(replies[2 * i + 1]) == facts.Title);
        }
    }
    // The first fit bearing the X window's title wins, in program and child order. With no titled
    // fit, only a single fit is trusted, and two or more untitled fits give nothing.
    for (size_t i = 0; i < fits.size(); ++i)
        if (titled[i]) return fits[i];
    if (fits.size() == 1) return fits.front();
    return std::nullopt;
}

const std::optional<TAtspiControlFinder::TWindowMatch>& TAtspiControlFinder::Match(
    TWindowHandle window) {
    const auto known = windows_.find(window);
    // Results are cached per window handle, misses included, so a window that cannot be matched
    // costs its lookup only once. The returned reference stays valid because std::map insertions
    // move no elements.
    if (known != windows_.end()) return known->second;
    std::optional<TWindowMatch> match;
    const auto facts = factsOf_(window);
    // Without facts, or with an unknown process id (0), there is nothing to search, and that
    // absence is cached too.
    if (facts && facts->ProcessId != 0) match = FindWindow(*facts);
    return windows_[window] = std::move(match);
}

std::optional<TControlInfo> TAtspiControlFinder::Describe(const TObject& object,
                                                          const TAccessiblePlace& place) {
    // Four calls go out in one batch: extents, state, name and role name.
    const auto replies =
        Send({Call(object, ComponentInterface, QStringLiteral("GetExtents"), {ScreenCoordinates}),
              Call(object, AccessibleInterface, QStringLiteral("GetState")),
              Call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {AccessibleInterface, QStringLiteral("Name")}),
              Call(object, AccessibleInterface, QStringLiteral("GetRoleName"))},
             std::vector<QString>(4, object.Service));
    const auto extents = ReadExtents(replies[0]);
    // Only an object with a positive size that is marked showing is described; its name and role
    // may still be empty.
    if (!extents || !ReadShowing(replies[1])) return std::nullopt;
    // Extents come in the program's reported units and are mapped back to the screen through the
    // window's place.
    return TControlInfo{place.ToScreen(*extents), ReadText(replies[2]), ReadText(replies[3])};
}

std::optional<TControlInfo> TAtspiControlFinder::ControlAt(TWindowHandle window, TPoint point) {
    const auto& match = Match(window);
    if (!match || leftOut_.contains(match->Window.Service)) return std::nullopt;
    // The point is converted once to the program's units. With Scale 2, Reported (0, 0) and Screen
    // (100, 50), the screen point (131, 71) is asked as (15, 10).
    const TPoint asked = match->Place.ToReported(point);
    std::vector<TObject> levels;
    TObject current = match->Window;
    QElapsedTimer clock;
    clock.start();
    for (int depth = 0; depth < MaxDepth; ++depth) {
        // Once the move has run past its budget, the program being asked is left out, and the
        // check below ends the pick at once.
        if (clock.elapsed() > MoveBudgetMs) leftOut_.insert(current.Service);
        if (leftOut_.contains(current.Service)) return std::nullopt;
        const auto reply =
            Send({Call(current, ComponentInterface, QStringLiteral("GetAccessibleAtPoint"),
                       {asked.X, asked.Y, ScreenCoordinates})},
                 {current.Service});
        const auto child = ReadObject<TObject>(reply.front());
        // The descent ends where the program names no child, names the null object, gives an empty
        // service, or answers with the object asked, which would otherwise repeat up to MaxDepth.
        if (!child || child->Path == NullPath || child->Service.isEmpty() || *child == current)
            break;
        levels.push_back(*child);
        current = *child;
    }
    // The deepest level that shows and holds the point; the window itself is no control.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // A program left out during a Describe call ends the whole pick, rather than falling back
        // to a shallower level.
        if (leftOut_.contains(level->Service)) return std::nullopt;
        auto control = Describe(*level, match->Place);
        // A level that is hidden, or whose mapped rectangle does not hold the point, is skipped,
        // so the next ancestor up is tried.
        if (control && PtInRect(control->Rect, point)) return control;
    }
    return std::nullopt;
}

}  // namespace glimmo
