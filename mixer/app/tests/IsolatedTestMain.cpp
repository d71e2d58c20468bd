// Runs the GoogleTest cases inside a QApplication whose home, settings, data, runtime and temporary
// folders are private to the run, so nothing of the user's is read or written.
#include "testsupport/TestFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    Q_INIT_RESOURCE(mixer_app_translations);
    const lx62::testing::WorkFolder work("lx62-app-test");
    lx62::testing::isolateUserFolders(
        work, {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"});

    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
