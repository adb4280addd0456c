// Widget tests run on Qt's offscreen platform, also while ctest lists them. What Qt keeps for
// the user (the file dialog's history, caches) and its runtime folder, which a build often
// lacks (Qt would warn of it at every listing), are in a private folder of the run, never the
// home's.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir privateDir; // 0700, removed at exit
    if (privateDir.isValid()) {
        const QByteArray folder = QFile::encodeName(privateDir.path());
        qputenv("XDG_CONFIG_HOME", folder + "/config");
        qputenv("XDG_CACHE_HOME", folder + "/cache");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", folder);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
