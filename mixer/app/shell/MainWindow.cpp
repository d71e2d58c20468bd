#include "mixer/app/shell/MainWindow.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/EffectWindowPlaces.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/settings/SettingsFile.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/SceneNameReceiver.h"
#include "mixer/app/shell/ShellTrace.h"
#include "mixer/app/views/DawMasterArea.h"
#include "mixer/app/views/OutputUnit.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"

#include "portability/CMySwitchHandler.h"
#include "portability/CPJSwitcherLow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

MainWindow::MainWindow(QWidget* parent)
    : QFrame(parent,
             Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      m_switcher(std::make_unique<CPJSwitcherLow>(handoverPrefix()))
{
    ApplicationFonts::create(this);
    setWindowTitle(QStringLiteral("Panorel LX62"));
    setWindowIcon(QIcon(QStringLiteral(":/images/lx62_icon_128.png")));
    setPalette(QPalette(QColor(0xFF535353)));
    setAutoFillBackground(true);
    resize(AreaManager::kWidth, AreaManager::kHeight);

    m_areaManager = new AreaManager(this);
    connect(m_areaManager, &AreaManager::windowSizeRequested, this, &MainWindow::slotWindowSize);
    connect(m_areaManager, &AreaManager::closeQuietlyRequested, this, &MainWindow::closeQuietly);

    m_sceneNameReceiver = new SceneNameReceiver(this);
    connect(m_sceneNameReceiver, &SceneNameReceiver::loadScene, this, &MainWindow::slotLoadScene);
    connect(m_sceneNameReceiver, &SceneNameReceiver::raiseRequested, this, &MainWindow::slotRaise);

    // Whatever the person makes is on disk when it is made, however the program ends after it.
    if (SceneMemory* scenes = m_areaManager->setupData()->sceneMemory()) {
        connect(scenes, &SceneMemory::memoriesChanged, this, &MainWindow::keepSettingsFile);
    }
    connect(EffectWindowPlaces::notifier(), &EffectWindowPlaces::placeKept, this, &MainWindow::keepSettingsFile);

    restorePosition();
    setMouseTracking(true);
    setAcceptDrops(true);
}

MainWindow::~MainWindow()
{
    // A window that never started keeps the position of the last real run.
    if (m_started && !m_positionStored) {
        storePosition();
        // A window closed without its close writing the settings has nobody left to tell.
        if (const QString failed = MySettings::takeFailures(); !failed.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(tr("Failed to write file (%1).").arg(MySettings::fileName()) +
                                    QLatin1Char(' ') + failed + QLatin1Char(' ') + storeLostText()));
        }
    }
    if (m_switchHandler != nullptr) {
        m_switchHandler->releaseEvent().set();
    }
    m_switcher.reset();
    m_switchHandler = nullptr;
}

std::string MainWindow::handoverPrefix()
{
    const QByteArray prefix = qgetenv("LX62_HANDOVER_PREFIX");
    const bool valid =
        !prefix.isEmpty() && prefix.size() <= 64 && std::all_of(prefix.begin(), prefix.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '-' || c == '_';
        });
    return valid ? prefix.toStdString() : std::string(kDeviceHandoverPrefix);
}

bool MainWindow::hasDeviceComponent() const
{
    return m_areaManager->setupData()->hasComponent();
}

HRESULT MainWindow::deviceComponentResult() const
{
    return m_areaManager->setupData()->componentResult();
}

QList<QRect> MainWindow::keptClear() const
{
    QList<QRect> controls;
    OutputUnit* output = m_areaManager->dawMasterArea()->outputUnit();
    for (int index = 0; index < OutputUnit::kTabCount; ++index) {
        const QWidget* tab = output->tab(index);
        controls.append(QRect(tab->mapToGlobal(QPoint(0, 0)), tab->size()));
    }
    return controls;
}

void MainWindow::keepSettingsFile()
{
    // A file left as it was at the start was said then; nothing is written over it.
    if (m_settingsFileBlocked || m_terminating) {
        return;
    }
    QString error;
    const bool written = writeSettingsFile(&error);
    ShellTrace::line(written ? QStringLiteral("settings kept")
                             : QStringLiteral("settings not kept: ") + error);
    if (written) {
        m_keepFailureTold = false;
    } else if (!std::exchange(m_keepFailureTold, true)) {
        tellWriteFailed(SettingsFile::defaultPath(), error,
                        tr("The scene memories are kept until the program closes, and written "
                           "again at the next change."));
    }
}

void MainWindow::restorePosition()
{
    MySettings settings;
    const int x = settings.value(QStringLiteral("x"), INT_MAX).toInt();
    const int y = settings.value(QStringLiteral("y"), 0).toInt();
    if (x == INT_MAX) {
        return;
    }
    // Only onto a screen that is still there.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(QPoint(x, y))) {
            move(x, y);
            return;
        }
    }
}

bool MainWindow::start(const QString& scenePath)
{
    m_started = true;
    m_startupScenePath = scenePath;
    m_areaManager->setStartupScenePath(scenePath);
    QCoreApplication::processEvents();
    readSettingsFile();
    QCoreApplication::postEvent(this, new QEvent(appEventType(kStartReleasedEvent)));
    auto handler = std::make_unique<CMySwitchHandler>(&MainWindow::handoverCallback, this, handoverPrefix());
    m_switchHandler = handler.get();
    if (!m_switcher->start(std::move(handler))) {
        m_switchHandler = nullptr;
    }
    return true;
}

void MainWindow::handoverCallback(int32_t code, void* window)
{
    // On the switcher's thread: post only.
    if (code == kSwitchAcquired) {
        QCoreApplication::postEvent(static_cast<MainWindow*>(window),
                                    new QEvent(appEventType(kDeviceAcquiredEvent)));
    } else if (code == kSwitchReleaseRequested) {
        QCoreApplication::postEvent(static_cast<MainWindow*>(window),
                                    new QEvent(appEventType(kDeviceReleaseRequestEvent)));
    }
}

void MainWindow::customEvent(QEvent* event)
{
    const QMutexLocker locker(&m_mutex);
    switch (static_cast<int>(event->type())) {
    case kDeviceAcquiredEvent:
        ShellTrace::line(QStringLiteral("acquired"));
        m_released = false;
        m_areaManager->setupData()->setReleased(false);
        delete m_cannotUseBox;
        m_areaManager->connectDevice();
        QMetaObject::invokeMethod(this, &MainWindow::loadPendingScenes, Qt::QueuedConnection);
        break;
    case kDeviceReleaseRequestEvent:
        enterReleasedState(true);
        break;
    case kStartReleasedEvent:
        enterReleasedState(false);
        break;
    default:
        break;
    }
}

void MainWindow::closeEffectWindows()
{
    SetupData* setupData = m_areaManager->setupData();
    if (EffectManager* effects = setupData->effectManager()) {
        effects->closeWindows();
    }
    if (MasterEffectManager* master = setupData->masterEffectManager()) {
        master->closeWindow();
    }
}

void MainWindow::enterReleasedState(bool releaseRequested)
{
    ShellTrace::line(QStringLiteral("released"));
    m_released = true;
    SetupData* setupData = m_areaManager->setupData();
    setupData->setReleased(true);
    m_areaManager->releaseDevice();
    m_areaManager->dropKeptScene();
    // The host extension sets the device to its own mix: the list names no scene of ours.
    if (releaseRequested) {
        if (SceneMemory* scenes = setupData->sceneMemory()) {
            scenes->deviceMixChangedElsewhere();
            m_areaManager->toolArea()->slotUpdateSceneList();
        }
    }
    closeEffectWindows();
    m_areaManager->closeStoreDialog();
    m_areaManager->closeImportDialog();
    QTimer::singleShot(kCannotUseDelayMs, this, &MainWindow::showCannotUseMsg);
    // The device is disconnected: the hand-over thread may give it away now.
    if (releaseRequested && m_switchHandler != nullptr) {
        m_switchHandler->releaseEvent().set();
    }
}

void MainWindow::showCannotUseMsg()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_released || m_cannotUseBox != nullptr) {
        return;
    }
    QString text = tr("Cannot use USB port; it is being used by another application.");
    // Without its hand-over objects the device is never taken: the box says which one and why.
    if (const std::string failure = m_switcher->objectsFailure(); !failure.empty()) {
        text = tr("Cannot use USB port: the device hand-over cannot be set up (%1).")
                   .arg(QString::fromStdString(failure));
    }
    auto* box = new MyMessageBox(this, QMessageBox::Warning, text, QMessageBox::Yes, QMessageBox::NoButton);
    box->setWindowModality(Qt::ApplicationModal);
    m_cannotUseBox = box;
    box->show();
}

void MainWindow::slotLoadScene(const QString& path)
{
    ShellTrace::line(QStringLiteral("scene path ") + path);
    if (m_terminating) {
        return;
    }
    // Every hand-over ends in a load or a box, also one that comes while a box is up.
    m_pendingScenes.append(path);
    loadPendingScenes();
}

void MainWindow::loadPendingScenes()
{
    if (m_loadingScenes) {
        return; // the loop below takes it once the box it is in has gone
    }
    m_loadingScenes = true;
    while (!m_pendingScenes.isEmpty() && !m_terminating && !m_released) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal != m_watchedModal) {
                m_watchedModal = modal;
                modal->installEventFilter(this);
            }
            break;
        }
        const QString path = m_pendingScenes.takeFirst();
        // Replacing the scenes asks first, as a drop does.
        if (m_areaManager->toolArea()->confirmSave()) {
            m_areaManager->loadSceneFile(path);
        }
    }
    m_loadingScenes = false;
    if (m_terminating) {
        m_pendingScenes.clear();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedModal && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
        watched->removeEventFilter(this);
        m_watchedModal = nullptr;
        QMetaObject::invokeMethod(this, &MainWindow::loadPendingScenes, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

void MainWindow::slotWindowSize(const QSize& size, bool fixed)
{
    if (fixed) {
        setMinimumSize(size);
        setMaximumSize(size);
    }
    resize(size);
}

void MainWindow::slotRaise()
{
    ShellTrace::line(QStringLiteral("raise"));
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    // A box stays above the window it belongs to, where the person sees it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

bool MainWindow::writeSettingsFile(QString* error)
{
    if (m_settingsFileBlocked) {
        if (error != nullptr) {
            *error = tr("The file could not be read at start-up and was left as it is.");
        }
        return false;
    }
    bool unknownLeftOut = false;
    const bool written = SettingsFile::write(
        SettingsFile::defaultPath(),
        [this](QXmlStreamWriter& writer, bool withUnknown) {
            m_areaManager->writeSettings(writer, withUnknown);
        },
        error, m_preservedSettings, &unknownLeftOut);
    if (unknownLeftOut) {
        ShellTrace::line(QStringLiteral("settings: the elements this program does not know were left out; "
                                        "with them the file would be larger than %1 bytes")
                             .arg(SettingsFile::kMaxSize));
    }
    return written;
}

void MainWindow::readSettingsFile()
{
    const QString path = SettingsFile::defaultPath();
    const SettingsFile::ReadResult result =
        SettingsFile::read(path, [this](QXmlStreamReader& reader) { m_areaManager->readSettings(reader); });
    m_preservedSettings = result.preserved;
    if (result.status != SettingsFile::ReadStatus::Refused) {
        tellSceneDataLeftOut(path);
        return;
    }
    // Never written over: the file may hold scene memories that another version can read.
    const QString aside = SettingsFile::keepAside(path);
    m_settingsFileBlocked = aside.isEmpty();
    const QString text =
        aside.isEmpty()
            ? tr("The settings file %1 cannot be read (%2).\nIt is left as it is, and the settings of this "
                 "run will not be saved.")
                  .arg(path, result.error)
            : tr("The settings file %1 cannot be read (%2).\nIt was kept as %3, and the default settings "
                 "are used.")
                  .arg(path, result.error, aside);
    ShellTrace::line(QStringLiteral("settings refused: ") + result.error);
    QMetaObject::invokeMethod(
        this, [this, text] { MyMessageBox::warning(this, text, QMessageBox::Ok); }, Qt::QueuedConnection);
}

void MainWindow::tellSceneDataLeftOut(const QString& path)
{
    const SceneMemory* scenes = m_areaManager->setupData()->sceneMemory();
    if (scenes == nullptr || !scenes->sceneDataLeftOut().any()) {
        return;
    }
    const SceneMemory::LeftOut& leftOut = scenes->sceneDataLeftOut();
    const QString text =
        !leftOut.refusedBecause.isEmpty()
            ? tr("The scene memories in the settings file %1 cannot be read (%2).\n"
                 "They are kept in the file as they are, and the scene list starts empty.")
                  .arg(path, leftOut.refusedBecause)
            : tr("The settings file %1 holds %2, which no scene memory takes.\n"
                 "They were left out, and the other scenes are used.")
                  .arg(path, SceneMemory::passedOverScenes(leftOut.passedOver));
    ShellTrace::line(QStringLiteral("settings: scene part left out"));
    QMetaObject::invokeMethod(
        this, [this, text] { MyMessageBox::warning(this, text, QMessageBox::Ok); }, Qt::QueuedConnection);
}

void MainWindow::slotTerminate()
{
    ShellTrace::line(QStringLiteral("terminate"));
    if (m_terminating) {
        return;
    }
    m_terminating = true;
    // A box that nobody answers must not keep the program alive: the loops still running end here.
    QTimer::singleShot(kTerminationWaitMs, this, [] {
        ShellTrace::line(QStringLiteral("terminate: forced"));
        QCoreApplication::exit(0);
    });
    for (int left = 64; left > 0; --left) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            break;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
        // Closing removes it from the modal stack; one that refuses is left to the time bound.
        if (modal->isVisible() && !modal->close()) {
            break;
        }
    }
    // Each effect window closes as its own close does, keeping its place: at a session end no
    // window is left open for its position to be written from. The closes are posted, so they come
    // before the main window's.
    closeEffectWindows();
    // After the boxes' own loops have returned.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_writeSettingsOnClose) {
        QString error;
        const bool written = writeSettingsFile(&error);
        ShellTrace::line(written ? QStringLiteral("settings written")
                                 : QStringLiteral("settings not written: ") + error);
        if (!written) {
            tellWriteFailed(SettingsFile::defaultPath(), error,
                            tr("The scene memories and view settings of this session were not saved."));
        }
        storePosition();
        m_positionStored = true;
        // The effect windows have kept their places by now (their closes come first).
        if (const QString failed = MySettings::takeFailures(); !failed.isEmpty()) {
            ShellTrace::line(QStringLiteral("settings store not written: ") + failed);
            tellWriteFailed(MySettings::fileName(), failed, storeLostText());
        }
    }
    if (isMinimized()) {
        showNormal();
    }
    if (m_areaManager->close()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::storePosition()
{
    MySettings().setValues({{QStringLiteral("x"), pos().x()}, {QStringLiteral("y"), pos().y()}});
}

QString MainWindow::storeLostText()
{
    return tr("The window places and folders of this session were not kept.");
}

void MainWindow::tellWriteFailed(const QString& path, const QString& reason, const QString& lost)
{
    const QString text = tr("Failed to write file (%1).").arg(path);
    if (m_terminating) {
        // Nobody is there to answer a box at a session end.
        std::fprintf(stderr, "%s\n", qPrintable(text + QLatin1Char(' ') + reason + QLatin1Char(' ') + lost));
    } else {
        MyMessageBox::warning(this, text + QLatin1Char('\n') + reason + QLatin1Char('\n') + lost,
                              QMessageBox::Ok);
    }
}

void MainWindow::closeQuietly()
{
    m_writeSettingsOnClose = false;
    close();
    m_writeSettingsOnClose = true;
}
