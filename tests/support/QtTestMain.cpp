// main() of the Qt-based test programs: an application object, and a configuration folder
// of the program's own so that no test ever reads or writes the user's real settings.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#if defined(GLIMMO_APP_TEST) || defined(GLIMMO_GUI_TEST)
#include "platform/QtGuiPlatform.h"
#endif
#if defined(GLIMMO_APP_TEST)
#include "app/Application.h"
using TestApplication = glimmo::TApplication;
#elif defined(GLIMMO_GUI_TEST)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, possibly without a display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    TestApplication application(argc, argv);
#if defined(GLIMMO_APP_TEST) || defined(GLIMMO_GUI_TEST)
    glimmo::UseQtGuiPlatform();
#endif
    return RUN_ALL_TESTS();
}
