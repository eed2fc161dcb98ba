// The widget tests need one QApplication for the whole process, made before any
// test; the window draws offscreen unless QT_QPA_PLATFORM names another platform
// (the Windows build of Qt has no offscreen one: scripts/windows/gui_test.sh runs
// them with its Windows plug-in on a virtual X server). Remembered choices go to a
// scratch folder, never to the user's settings (see settings_store.h).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
