// The widget tests need one QApplication for the whole process, made before any
// test; the window draws offscreen unless QT_QPA_PLATFORM or a "-platform NAME"
// argument names another platform (the Windows build of Qt has no offscreen one:
// scripts/windows/gui_test.sh runs them with "-platform windows" on a virtual X
// server, since Wine keeps QT_ variables from the programs it starts). Remembered choices go to a
// scratch folder, never to the user's settings (see settings_store.h).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

bool namesPlatform(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!namesPlatform(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
