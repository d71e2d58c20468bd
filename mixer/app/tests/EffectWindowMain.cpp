// Effect-window tests: private settings and documents, the artwork, offscreen widgets.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    const char* work = std::getenv("LX62_TEST_WORK");
    const QString root = (work != nullptr && *work != '\0' ? QString::fromLocal8Bit(work)
                                                           : QDir::tempPath() + QStringLiteral("/lx62-fx")) +
                         QStringLiteral("/isolated");
    QDir(root).removeRecursively();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
