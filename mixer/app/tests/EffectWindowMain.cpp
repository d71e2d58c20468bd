// Effect-window tests: private settings and documents, the artwork, offscreen widgets.
#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    const lx62::testing::WorkFolder work("lx62-fx");
    lx62::testing::isolateUserFolders(work, {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"});
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
