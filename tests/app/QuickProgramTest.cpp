// The program `glimmo` runs captures to files without the libraries of windows, and hands
// every other line to the window program, or says clearly that it cannot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// An installed tree moved elsewhere as a whole: glimmo finds glimmo-gui where it lies from
// its own folder, and hands it the line unchanged.
TEST(QuickProgram, FindsTheWindowProgramInAMovedTree) {
    QTemporaryDir tree;
    ASSERT_TRUE(QDir().mkpath(tree.filePath("bin")));
    const QString quick = tree.filePath("bin/glimmo");
    const QString gui = QDir::cleanPath(tree.filePath("bin/" GLIMMO_GUI_RELATIVE));
    ASSERT_TRUE(QFile::copy(GLIMMO_BINARY, quick));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(gui).path()));
    QFile script(gui);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$@\"\nexit 7\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess program;
    program.start(quick, {"--pick", "-o", "x.png"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 7);
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "--pick -o x.png");
}

}  // namespace
}  // namespace glimmo
