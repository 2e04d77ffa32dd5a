/*
 * Keeps the global Settings record and moves it between memory and the store. LoadSettings reads
 * each name in LoadOrder, looks it up in the field table and dispatches on the field's kind with
 * std::visit. A value that throws EConvertError gets its default, its message is collected, and
 * later fields still load. SaveSettings turns each field in SaveOrder into text and passes the
 * whole list to WriteValuesAtomically in one call. Integers, booleans and window states are stored
 * as decimal text, colours as colour text, and the folder unchanged.
 */
#include "settings/Data.h"

#include <QCoreApplication>

#include "settings/DataFields.h"
#include "settings/DataStore.h"
#include "settings/SaveFileTypes.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

TSettings Settings{};

namespace {

using namespace settings_detail;

// The group of every settings field. The two colour functions at the end take their group from the
// caller instead.
const QString Section = QStringLiteral("Glimmo");

// Merges several lambdas into one visitor, so each field kind gets its own branch in std::visit.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

int32_t readInteger(QSettings* store, const QString& name, int32_t defaultValue) {
    const auto text = ReadText(store, Section, name);
    // A missing value yields the default without any problem; only present text that is not a
    // number throws.
    if (!text) return defaultValue;
    // Not a number: the field takes its default like every unreadable value, and is named.
    const auto number = TryStrToInt(text->toStdString());
    if (!number)
        throw EConvertError(name.toStdString() + ": '" + text->toStdString() + "' is not a number");
    return *number;
}

TColor readColor(QSettings* store, const QString& section, const QString& name,
                 TColor defaultColor) {
    const auto text = ReadText(store, section, name);
    // A missing colour goes through the default's text, so both cases pass through the same
    // StringToColor conversion.
    const std::string colorText = text ? text->toStdString() : ColorToString(defaultColor);
    try {
        return StringToColor(colorText);
    } catch (const EConvertError& error) {
        // The value's name is prefixed so that the collected problem says which value failed.
        throw EConvertError(name.toStdString() + ": " + error.what());
    }
}

void loadField(QSettings* store, const Field& field, const TSettings& defaults) {
    const QString name = QString::fromLatin1(field.name);
    std::visit(Overloaded{
                   [&](IntegerField f) {
                       Settings.*f.member = readInteger(store, name, defaults.*f.member);
                   },
                   [&](BooleanField f) {
                       // Any non-zero number reads as true: "2" gives true, "0" gives false.
                       Settings.*f.member = readInteger(store, name, defaults.*f.member) != 0;
                   },
                   [&](ColorField f) {
                       Settings.*f.member = readColor(store, Section, name, defaults.*f.member);
                   },
                   // Numbers other than the three states leave the field as it was.
                   [&](StateField f) {
                       const int32_t state = readInteger(store, name, defaults.*f.member);
                       // Such a number is not reported as a problem either.
                       if (state >= wsNormal && state <= wsMaximized)
                           Settings.*f.member = static_cast<TWindowState>(state);
                   },
                   [&](TextField f) {
                       // An absent text gives the default; a present text, even an empty one, is
                       // taken as it is.
                       Settings.*f.member =
                           ReadText(store, Section, name).value_or(defaults.*f.member);
                   },
               },
               field.member);
}

void applyDefault(const Field& field, const TSettings& defaults) {
    // One generic lambda serves all five kinds, since each kind's member pointer fits both
    // records.
    std::visit([&](auto f) { Settings.*f.member = defaults.*f.member; }, field.member);
}

QString fieldText(const Field& field) {
    return std::visit(
        Overloaded{
            [](IntegerField f) { return QString::number(Settings.*f.member); },
            [](BooleanField f) { return QString(Settings.*f.member ? "1" : "0"); },
            [](ColorField f) { return QString::fromStdString(ColorToString(Settings.*f.member)); },
            [](StateField f) {
                const auto state = Settings.*f.member;
                // Only minimized and maximized are written as their numbers; every other state is
                // written as 0, normal.
                return QString::number(state == wsMinimized || state == wsMaximized ? state : 0);
            },
            [](TextField f) { return Settings.*f.member; },
        },
        field.member);
}

}  // namespace

TSettings DefaultSettings() {
    TSettings defaults{};
    defaults.Left = defaults.Top = defaults.Width = defaults.Height = -1;
    defaults.WindowState = wsNormal;
    defaults.Wait = 1000;
    defaults.BkColor = clWhite;
    defaults.Quality = 80;
    defaults.Progress = true;
    defaults.NewWindow = true;
    defaults.MouseCapture = true;
    defaults.NoWait = false;
    defaults.ShowHint = false;
    defaults.Interval = 100;
    defaults.Count = 10;
    defaults.Compress = CompressStandard;
    defaults.PngBkChk = false;
    defaults.PngBkColor = clWhite;
    defaults.TransChk = false;
    defaults.TransColor = clBlack;
    defaults.Interlace = true;
    defaults.Comment = false;
    // Ends in '/' to keep LastFolder's rule of a trailing separator.
    defaults.LastFolder = QCoreApplication::applicationDirPath() + '/';
    defaults.LastFilter = SaveFileTypeNumber(TSaveFileType::FullColorBitmap);
    defaults.BmpDpi = 96;
    defaults.JpegDpi = 72;
    defaults.PngDpi = 72;
    defaults.ReduceQuality = false;
    defaults.PngSmall = false;
    return defaults;
}

QStringList LoadSettings() {
    const TSettings defaults = DefaultSettings();
    const auto store = OpenStoreForReading();
    QStringList problems;
    // A problem with the store file itself is listed before any field's.
    if (const auto problem = StoreFileProblem(store.get())) problems << *problem;
    for (const char* name : LoadOrder()) {
        const Field& field = FieldNamed(name);
        try {
            loadField(store.get(), field, defaults);
        } catch (const EConvertError& error) {
            // One unreadable value must not cost the others: it takes its default.
            applyDefault(field, defaults);
            problems << QString::fromStdString(error.what());
        }
    }
    return problems;
}

void SaveSettings() {
    ValueList values;
    for (const char* name : SaveOrder())
        values.emplace_back(QString::fromLatin1(name), fieldText(FieldNamed(name)));
    WriteValuesAtomically(Section, values);
}

TColor ReadColorSetting(const QString& section, const QString& name, TColor defaultColor) {
    const auto store = OpenStoreForReading();
    return readColor(store.get(), section, name, defaultColor);
}

void WriteColorSetting(const QString& section, const QString& name, TColor color) {
    WriteValuesAtomically(section, {{name, QString::fromStdString(ColorToString(color))}});
}

}  // namespace glimmo
