/*
 * Tests how the global Settings record is loaded from and saved to the INI file that QSettings
 * reads under a fresh configuration folder. LoadSettings returns a list of problem texts, which is
 * empty when everything read well, and SaveSettings throws EWriteError when it cannot write. Each
 * test gets a new temporary folder from the fixture member and a value-initialised Settings in
 * SetUp. Several tests then call LoadSettings before changing and saving, so the save starts from
 * the loaded values.
 */
#include "settings/Data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "support/ConfigFolder.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// The config member is built before SetUp runs, so XDG_CONFIG_HOME already points at the test's
// own empty folder when Settings is reset.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override { Settings = TSettings{}; }

    void storeLines(const QByteArray& lines) { ASSERT_TRUE(config.storeLines(lines)); }

    // Opens a second QSettings on the same file and reads one key of the Glimmo group as text, so
    // what SaveSettings actually wrote is checked.
    QString storedText(const QString& name) {
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        return store.value("Glimmo/" + name).toString();
    }

    test::ConfigFolder config;
};

// A missing file is no problem for the load. The save then writes all 29 keys as strings, even
// numbers and switches, and writes named colours by their names.
TEST_F(SettingsStore, FirstRunWritesAllValuesAsText) {
    EXPECT_TRUE(LoadSettings().isEmpty());
    SaveSettings();

    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    store.beginGroup("Glimmo");
    EXPECT_EQ(store.childKeys().size(), 29);
    for (const QString& key : store.childKeys())
        EXPECT_EQ(store.value(key).typeId(), QMetaType::QString) << key.toStdString();
    const std::pair<const char*, const char*> expected[] = {
        {"Wait", "1000"},
        {"NoWait", "0"},
        {"BkColor", "clWhite"},
        {"TransColor", "clBlack"},
        {"Left", "-1"},
        {"WindowState", "0"},
        {"Quality", "80"},
        {"Compress", "1"},
        {"LastFilter", "4"},
        {"BmpDpi", "96"},
        {"PngBkColor", "clWhite"},
        {"Interlace", "1"},
        {"ReduceQuality", "0"},
        {"PngSmall", "0"},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(store.value(name).toString(), text) << name;
    EXPECT_TRUE(store.value("LastFolder").toString().endsWith('/'));
}

// Numbers are read loosely: 5 is no valid window state and loads as wsNormal, "$" and "0x" both
// mark hex colours, names match in any case, a quoted " -7" loads as -7 with no range check, and
// NoWait=3 counts as true.
TEST_F(SettingsStore, StoredTextsLoadAsTheirValues) {
    storeLines(
        "WindowState=5\nBkColor=$00123456\nPngBkColor=CLBTNFACE\n"
        "TransColor=0x000080FF\nQuality=\" -7\"\nProgress=0\nNoWait=3\nLeft=-1\n"
        "ReduceQuality=1\nPngSmall=1\n");
    EXPECT_TRUE(LoadSettings().isEmpty());
    EXPECT_EQ(Settings.WindowState, wsNormal);
    EXPECT_EQ(Settings.BkColor, 0x00123456);
    EXPECT_EQ(Settings.PngBkColor, static_cast<TColor>(0x8000000F));
    EXPECT_EQ(Settings.TransColor, 0x000080FF);
    EXPECT_EQ(Settings.Quality, -7);
    EXPECT_FALSE(Settings.Progress);
    EXPECT_TRUE(Settings.NoWait);
    EXPECT_EQ(Settings.Left, -1);
    EXPECT_TRUE(Settings.ReduceQuality);
    EXPECT_TRUE(Settings.PngSmall);
    EXPECT_EQ(Settings.Count, 10);  // absent: the default
}

// The load reports one problem per bad key, in the order of reading, and each problem names the
// key and its text. Only bad keys fall back to defaults; PngDpi and TransColor still load, and the
// absent Width stays -1.
TEST_F(SettingsStore, UnreadableValuesAreNamedAndDefaultedWhileTheRestLoads) {
    // BkColor is the first value read; Wait is a list, not a text; the numbers and the
    // switch are texts that are no numbers.
    storeLines(
        "BkColor=notacolour\nWait=1, 2\nQuality=xyz\nProgress=yes\nPngDpi=150\n"
        "TransColor=clRed\nCount=abc\n");
    const QStringList problems = LoadSettings();
    ASSERT_EQ(problems.size(), 5) << problems.join('|').toStdString();
    const std::pair<const char*, const char*> named[] = {{"BkColor", "notacolour"},
                                                         {"Wait", "Wait"},
                                                         {"Quality", "xyz"},
                                                         {"Progress", "yes"},
                                                         {"Count", "abc"}};
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_TRUE(problems[i].contains(named[i].first) && problems[i].contains(named[i].second))
            << problems[i].toStdString();
    EXPECT_EQ(Settings.BkColor, clWhite);
    EXPECT_EQ(Settings.Wait, 1000);
    EXPECT_EQ(Settings.Quality, 80);
    EXPECT_TRUE(Settings.Progress);
    EXPECT_EQ(Settings.Count, 10);
    EXPECT_EQ(Settings.PngDpi, 150);
    EXPECT_EQ(Settings.TransColor, clRed);
    EXPECT_EQ(Settings.Width, -1);
}

TEST_F(SettingsStore, SaveWritesColourTextsAndWindowStates) {
    (void)LoadSettings();
    Settings.BkColor = 0x000080FF;
    Settings.TransColor = clBtnFace;
    // 7 is no window state, so the save writes 0 for it.
    Settings.WindowState = static_cast<TWindowState>(7);
    // In a stored line a comma makes a list (see Wait=1, 2 above), so this text checks that the
    // comma and the non-ASCII part survive the round trip.
    Settings.LastFolder = "/tmp/a, b/写真/";
    SaveSettings();
    EXPECT_EQ(storedText("BkColor"), "$000080FF");
    EXPECT_EQ(storedText("TransColor"), "clBtnFace");
    EXPECT_EQ(storedText("WindowState"), "0");

    Settings = TSettings{};
    EXPECT_TRUE(LoadSettings().isEmpty());
    EXPECT_EQ(Settings.BkColor, 0x000080FF);
    EXPECT_EQ(Settings.LastFolder, "/tmp/a, b/写真/");
}

TEST_F(SettingsStore, ColourSettingsOfOtherGroupsKeepTheRestOfTheFile) {
    (void)LoadSettings();
    Settings.Wait = 4321;
    SaveSettings();
    // Written into another group after the main save, the colour must leave the Glimmo keys in
    // place, and a missing key reads as the given default.
    WriteColorSetting("Other", "Pen", RGBColor(1, 2, 3));
    EXPECT_EQ(ReadColorSetting("Other", "Pen", clBlack), RGBColor(1, 2, 3));
    EXPECT_EQ(ReadColorSetting("Other", "Missing", clAqua), clAqua);
    EXPECT_EQ(storedText("Wait"), "4321");
}

TEST_F(SettingsStore, FailedSaveRaisesAndLeavesNoTemporaryFile) {
    (void)LoadSettings();
    // A folder where the file belongs: the final rename cannot replace it.
    QDir().mkpath(SettingsFilePath());
    EXPECT_THROW(SaveSettings(), EWriteError);
    // No file may be left in the settings folder, so the temporary written before the rename is
    // removed when the rename fails.
    const QStringList left = QDir(config.path() + "/Tavari").entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
}

// A file QSettings cannot parse would load silently and then refuse every save; it is
// reported at the start and rewritten whole from the values in force.
TEST_F(SettingsStore, AFileThatCannotBeParsedIsReportedAndRewrittenWhole) {
    // Four kinds of bytes: one stray byte, a line with no '=', an unclosed group header, and stray
    // bytes after good lines.
    const QByteArray broken[] = {
        QByteArray("\xff", 1), "[Glimmo]\nWait=2000\nnoequalsign\n", "[Glimmo\nWait=2000\n",
        QByteArray("[Glimmo]\nWait=2000\n\xff\xfe\n", 22),  // stray bytes in a good file
    };
    for (const QByteArray& bytes : broken) {
        // Each pass rewrites the file from scratch, so one case's repaired file does not hide the
        // next case.
        ASSERT_TRUE(QDir().mkpath(config.path() + "/Tavari"));
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        const QStringList problems = LoadSettings();
        ASSERT_FALSE(problems.isEmpty()) << bytes.toHex().toStdString();
        // The first problem must name the file path. After the save, a second load must be clean
        // and keep Wait at 4321.
        EXPECT_TRUE(problems[0].contains(SettingsFilePath()));
        Settings.Wait = 4321;
        SaveSettings();
        EXPECT_TRUE(LoadSettings().isEmpty()) << bytes.toHex().toStdString();
        EXPECT_EQ(Settings.Wait, 4321);
    }
}

// A FIFO would block the start for ever: the load refuses what is not a regular file.
TEST_F(SettingsStore, ASettingsPathThatIsNoRegularFileIsNotRead) {
    ASSERT_TRUE(QDir().mkpath(config.path() + "/Tavari"));
    // Creates a named pipe where the settings file belongs; opening it for reading would wait for
    // a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsFilePath()).constData(), 0600), 0);
    const QStringList problems = LoadSettings();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(SettingsFilePath()));
    // Nothing is read, so Wait keeps its default, ReadColorSetting falls back too, and the save
    // refuses as well.
    EXPECT_EQ(Settings.Wait, 1000);
    EXPECT_EQ(ReadColorSetting("Glimmo", "BkColor", clAqua), clAqua);
    EXPECT_THROW(SaveSettings(), EWriteError);
}

// People keep their settings in version-controlled dotfiles through a link: a save writes
// through the link and keeps the file's mode.
TEST_F(SettingsStore, SaveWritesThroughALinkAndKeepsTheMode) {
    const QString dotfiles = config.path() + "/dotfiles";
    ASSERT_TRUE(QDir().mkpath(dotfiles) && QDir().mkpath(config.path() + "/Tavari"));
    const QString target = dotfiles + "/Glimmo.conf";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Glimmo]\nWait=1234\n");
    }
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    ASSERT_TRUE(QFile::link(target, SettingsFilePath()));

    (void)LoadSettings();
    EXPECT_EQ(Settings.Wait, 1234);
    Settings.Wait = 4321;
    SaveSettings();

    // The save must leave the link a link, not replace it with a regular file.
    EXPECT_TRUE(QFileInfo(SettingsFilePath()).isSymLink());
    EXPECT_EQ(QSettings(target, QSettings::IniFormat).value("Glimmo/Wait").toString(), "4321");
    EXPECT_EQ(QFile::permissions(target) & 0xF0FF, mode & 0xF0FF);  // owner, group, others
    // Only the target file may remain in the dotfiles folder, so no temporary file is left next to
    // it.
    EXPECT_TRUE(QDir(dotfiles).entryList(QDir::Files) == QStringList{"Glimmo.conf"});
}

}  // namespace
}  // namespace glimmo
