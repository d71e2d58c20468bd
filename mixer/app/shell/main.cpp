// Panorel LX62: the mixer application of the LX62. A single instance runs; a second start hands
// its scene path to the running one and ends.
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/shell/ComponentDiagnosis.h"
#include "mixer/app/shell/JapaneseTexts.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/shell/SceneNameSender.h"
#include "mixer/app/shell/ShellTrace.h"
#include "mixer/app/shell/SingleInstanceLock.h"
#include "mixer/app/shell/TerminationRequest.h"
#include "mixer/app/widgets/MessageBoxLook.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/app/widgets/ScreenColormap.h"

#include "platform/com/ComApi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>

namespace {

// The second start: hand the scene path over and end; a path that did not get there is said.
int handOverToRunningInstance(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SceneNameSender sender;
    application.exec();
    if (!sender.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(sender.failure()));
    }
    return sender.exitCode();
}

// No private place for the lock and the socket (another user made the folder first): say why,
// where a person starting it from a terminal or the desktop sees it.
int refuseToStart(int argc, char** argv, const QString& reason)
{
    const QString text = QStringLiteral("Panorel LX62 cannot start: %1.").arg(reason);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QApplication application(argc, argv);
    ShellTrace::watchMessageBoxes(application);
    // A session end does not wait for the box.
    TerminationRequest termination;
    QObject::connect(&termination, &TerminationRequest::requested, &application, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->reject();
        }
    });
    MyMessageBox::warning(nullptr, text, QMessageBox::Ok);
    return 1;
}

// Qt's shared-memory window images make each repaint wait for a round trip to the X server (to
// know it has read the last image): with the meters repainting a few rows at every meter message
// that is two more wake-ups each time. A few rows go over the display's socket as cheaply. Left
// alone when the user chose either way.
void sendImagesOverTheSocket()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

int runMainWindow(int argc, char** argv)
{
    sendImagesOverTheSocket();
    QApplication application(argc, argv);
    NS_LXUtilities::useScreenColormap(application);
    ShellTrace::watchMessageBoxes(application);
    NS_LXUtilities::giveDialogsTheApplicationLook(application);
    QTranslator qtTranslator;
    QTranslator appTranslator;
    installJapaneseTranslations(qtTranslator, appTranslator);

    QString scenePath;
    if (argc > 1) {
        scenePath = QString::fromLocal8Bit(argv[1]);
        if (!QFileInfo::exists(scenePath)) {
            scenePath.clear();
        }
    }

    // The effect managers the window's hub creates open real effect windows over the fx panels.
    EffectWindows::setDefaultFactory(&EffectWindow::create);
    MainWindow window;
    // A session end closes the window the normal way, and ends any box that is up.
    TerminationRequest termination;
    QObject::connect(&termination, &TerminationRequest::requested, &window, &MainWindow::slotTerminate);
    if (!window.hasDeviceComponent()) {
        // Nothing of the mixer works without it. The reason goes where a person starting it from
        // a terminal, or a log, sees it.
        std::fprintf(stderr, "cannot load Parmlink.\n%s\n",
                     qPrintable(componentLoadFailure(window.deviceComponentResult())));
        MyMessageBox::warning(nullptr, QStringLiteral("cannot load Parmlink."), QMessageBox::Ok);
        return 1;
    }
    if (!window.start(scenePath)) {
        return 1;
    }
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    Q_INIT_RESOURCE(mixer_app_translations);

    SingleInstanceLock instance;
    if (!instance.acquire()) {
        if (instance.alreadyRunning()) {
            return handOverToRunningInstance(argc, argv);
        }
        return refuseToStart(argc, argv, instance.failure());
    }

    CoInitialize(nullptr);
    const int result = runMainWindow(argc, argv);
    CoUninitialize();
    return result;
}
