// The program `glimmo` runs captures to files without the libraries of windows, and hands
// every other line to the window program, or says clearly that it cannot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace glimmo {
namespace {

// Loading Qt Gui and Widgets was half of a one-shot capture's time.
TEST(QuickProgram, LinksNoQtGuiWidgetsOrSvg) {
    QProcess ldd;
    ldd.start("ldd", {GLIMMO_BINARY});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    ASSERT_EQ(ldd.exitCode(), 0);
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains("libQt6Core")) << libraries.toStdString();
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6Svg", "libGL"})
        EXPECT_FALSE(libraries.contains(library)) << library;
}

TEST(QuickProgram, WithoutTheWindowProgramSaysSoAndFails) {
    if (QFile::exists(GLIMMO_GUI_INSTALLED)) GTEST_SKIP() << "installed: " << GLIMMO_GUI_INSTALLED;
    QTemporaryDir folder;
    const QString alone = folder.filePath("glimmo");
    ASSERT_TRUE(QFile::copy(GLIMMO_BINARY, alone));
    for (const QStringList& arguments : {QStringList{}, QStringList{"--pick", "-o", "x.png"}}) {
        QProcess program;
        program.setWorkingDirectory(folder.path());
        program.start(alone, arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 3) << arguments.join(' ').toStdString();
        const QString message = QString::fromUtf8(program.readAllStandardError()).trimmed();
        EXPECT_TRUE(message.startsWith("glimmo: ")) << message.toStdString();
        EXPECT_TRUE(message.contains("glimmo-gui")) << message.toStdString();
        EXPECT_FALSE(QFile::exists(folder.filePath("x.png")));
    }
    // What it does itself needs nothing beside it.
    QProcess version;
    version.start(alone, {"--version"});
    ASSERT_TRUE(version.waitForFinished(30000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(version.readAllStandardOutput().startsWith("Glimmo "));
}

}  // namespace
}  // namespace glimmo
