#include "mixer/app/shell/AreaManager.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/StatusObserver.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/EffectWindowPlaces.h"
#include "mixer/app/shell/DeviceSilence.h"
#include "mixer/app/shell/ShellTrace.h"
#include "mixer/app/views/AboutView.h"
#include "mixer/app/views/DawMasterArea.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/views/SetupView.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/widgets/LXUtilities.h"
#include "mixer/app/widgets/MaskWidget.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"

#include "protocol/ParamIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

namespace param = lx62::protocol::param;

namespace {

const QColor kNoDeviceColour(17, 17, 17, 255);
const QColor kBlankColour(64, 64, 64, 128);
// The editor identification, counted with its terminator; the device reads "\n" as a separator.
constexpr char kEditorInfo[] = "EDITOR\n2.1.1";

// The sample-rate index of the hand-shake: an unknown rate counts as 96 kHz.
int handshakeRateIndex(int32_t hertz)
{
    const int index = StatusObserver::sampleRateIndexOf(static_cast<uint32_t>(hertz));
    return index < 0 ? 3 : index;
}

} // namespace

AreaManager::AreaManager(QWidget* mainWindow) : QWidget(mainWindow), m_mainWindow(mainWindow)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(kWidth, kHeight);

    m_setupData = new SetupData(this);

    auto* background = new QWidget(this);
    QPalette backgroundPalette = background->palette();
    backgroundPalette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/images/lx_62_back.png"))));
    background->setPalette(backgroundPalette);
    background->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 1);
    layout->addWidget(background);

    m_toolArea = new ToolArea(background, m_setupData);
    m_toolArea->move(0, 0);
    m_mixerArea = new MixerArea(background, m_setupData);
    m_mixerArea->move(0, 29);
    m_dawMasterArea = new DawMasterArea(background, m_setupData);
    m_dawMasterArea->move(306, 29);

    connect(m_setupData, &SetupData::viewTypeChanged, this, &AreaManager::slotViewTypeChanged);
    slotViewTypeChanged(m_setupData->viewType());

    if (IModelService* service = m_setupData->modelService()) {
        m_statusObserver = std::make_unique<StatusObserver>(this);
        service->addStatusObserver(m_statusObserver.get());
        if (service->isDevicePresent() != S_OK) {
            setMask(true, true);
        }
    }
    m_deviceSilence = std::make_unique<DeviceSilence>(m_setupData->modelService());
    connect(m_deviceSilence.get(), &DeviceSilence::fellSilent, this,
            [] { ShellTrace::line(QStringLiteral("device silent")); });
    connect(m_deviceSilence.get(), &DeviceSilence::answersAgain, this, &AreaManager::readDeviceAgain);
    // A direct call on this thread: a blocking queued connection here would wait for itself.
    new NotificationController(m_setupData->parmlink(), this, param::GtrFxType, 0,
                               SLOT(slotChGtrFxTypeChanged(UINT32)), Qt::AutoConnection);
}

AreaManager::~AreaManager()
{
    if (IModelService* service = m_setupData->modelService()) {
        service->stopMeters();
        service->removeStatusObserver(m_statusObserver.get());
    }
    m_statusObserver.reset();
    m_deviceSilence.reset();
    if (EffectManager* effects = m_setupData->effectManager()) {
        effects->deleteWindows();
    }
    if (MasterEffectManager* master = m_setupData->masterEffectManager()) {
        master->deleteWindow();
    }
    delete m_setupData;
    m_setupData = nullptr;
}

void AreaManager::slotViewTypeChanged(int type)
{
    // Closed views delete themselves once control is back in the event loop.
    for (QPointer<QWidget>* view : {&m_aboutView, &m_setupView}) {
        if (*view != nullptr) {
            (*view)->hide();
            (*view)->close();
            *view = nullptr;
        }
    }
    if (type == 0) {
        emit windowSizeRequested(QSize(kWidth, kHeight), false);
        resize(kWidth, kHeight);
        return;
    }
    QWidget* view = nullptr;
    if (type == 1) {
        view = m_setupView = new SetupView(this, m_setupData, this);
    } else {
        view = m_aboutView = new AboutView(this, m_setupData, this);
    }
    view->move(2, kMaskTop);
    view->show();
    view->raise();
    emit windowSizeRequested(QSize(kWidth, kHeight), true);
}

void AreaManager::slotChGtrFxTypeChanged(UINT32 type)
{
    m_setupData->slotChGtrFxTypeChanged(type);
}

void AreaManager::customEvent(QEvent* event)
{
    const auto* status = dynamic_cast<StatusObserverEvent*>(event);
    if (status == nullptr) {
        return;
    }
    switch (static_cast<int>(event->type())) {
    case kStoreFinishedEvent:
        if (SceneMemory* scenes = m_setupData->sceneMemory()) {
            scenes->storeAnswered();
        }
        m_toolArea->finishStore();
        break;
    case kVersionReplyEvent:
        if (!m_startupSceneHandled) {
            m_startupSceneHandled = true;
            loadSceneFile(m_startupScenePath);
        }
        break;
    case kDevicePresenceEvent:
        if (status->value() == 1) {
            if (m_setupData->isReleased()) {
                break;
            }
            m_setupData->setBlind(false);
            setMask(false, m_maskKind);
            connectDevice();
        } else {
            if (SceneMemory* scenes = m_setupData->sceneMemory(); scenes != nullptr && scenes->deviceGone()) {
                ShellTrace::line(QStringLiteral("scene kept for the device's return"));
            }
            m_setupData->setBlind(true);
            setMask(true, true);
            releaseDevice();
            closeEffectWindows();
            closeStoreDialog();
            closeImportDialog();
        }
        break;
    case kSampleRateEvent:
        m_setupData->setSampleRateIndex(static_cast<int>(status->value()));
        break;
    default:
        break;
    }
}

void AreaManager::showEvent(QShowEvent*)
{
    if (EffectManager* effects = m_setupData->effectManager()) {
        effects->showWindows();
    }
    if (MasterEffectManager* master = m_setupData->masterEffectManager()) {
        master->showWindow();
    }
}

void AreaManager::hideEvent(QHideEvent*)
{
    if (EffectManager* effects = m_setupData->effectManager()) {
        effects->hideWindows();
    }
    if (MasterEffectManager* master = m_setupData->masterEffectManager()) {
        master->hideWindow();
    }
}

void AreaManager::closeEvent(QCloseEvent* event)
{
    // Closing asks no question and drops the server's modified mark.
    m_pendingQuestion = nullptr;
    if (SceneMemory* scenes = m_setupData->sceneMemory()) {
        scenes->clearDeviceModified();
    } else if (ILXParmlink* parmlink = m_setupData->parmlink()) {
        parmlink->clearModified();
    }
    emit closeQuietlyRequested();
    event->accept();
}

void AreaManager::showDisable(bool showMessage)
{
    if (m_mask != nullptr && m_maskKind) {
        return;
    }
    setMask(true, false);
    if (showMessage) {
        MyMessageBox::warning(
            this,
            tr("Failed to communicate to %1.\nPlease restart %1 and Panorel.").arg(QStringLiteral("LX62")),
            MyMessageBox::Ok);
    }
}

bool AreaManager::isSceneFilePath(const QString& path)
{
    return QFileInfo::exists(path) && path.toLower().endsWith(QStringLiteral(".lx62"));
}

void AreaManager::loadSceneFile(const QString& path)
{
    if (path.isEmpty()) {
        return;
    }
    SceneMemory* scenes = m_setupData->sceneMemory();
    if (scenes != nullptr && isSceneFilePath(path)) {
        scenes->importFile(this, path, false);
        m_toolArea->slotUpdateSceneList();
        ShellTrace::line(QStringLiteral("scene file loaded ") + path);
        return;
    }
    MyMessageBox::warning(this, tr("Invalid file."), MyMessageBox::Ok);
}

void AreaManager::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile() && isSceneFilePath(urls.first().toLocalFile())) {
        event->acceptProposedAction();
    }
}

void AreaManager::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && m_toolArea->confirmSave()) {
        loadSceneFile(urls.first().toLocalFile());
    }
    event->acceptProposedAction();
}

void AreaManager::createMask(bool noDeviceKind)
{
    // Below the tool bar, over what the areas show: not over the window's black edge around them.
    const QRect content = rect().marginsRemoved(layout()->contentsMargins());
    const QRect rectangle(mapTo(m_mainWindow, QPoint(content.left(), kMaskTop)),
                          mapTo(m_mainWindow, content.bottomRight()));
    m_mask = noDeviceKind ? new MaskWidget(m_mainWindow, rectangle, kNoDeviceColour,
                                           QStringLiteral("No device found."))
                          : new MaskWidget(m_mainWindow, rectangle, kBlankColour, QString());
}

void AreaManager::setMask(bool show, bool noDeviceKind)
{
    if (NS_LXUtilities::isDriverSettingOff()) {
        return;
    }
    if (m_mask != nullptr) {
        if (noDeviceKind != m_maskKind) {
            m_maskKind = noDeviceKind;
            delete m_mask;
            createMask(noDeviceKind);
        }
        if (show) {
            m_mask->show();
            m_mask->raise();
        } else {
            delete m_mask;
            m_mask = nullptr;
        }
    } else {
        m_maskKind = noDeviceKind;
        if (show) {
            createMask(noDeviceKind);
            m_mask->show();
            m_mask->raise();
        }
    }
    m_setupData->setBlind(show);
    traceMask();
}

void AreaManager::traceMask() const
{
    ShellTrace::line(m_mask == nullptr
                         ? QStringLiteral("mask none")
                         : (m_maskKind ? QStringLiteral("mask no-device") : QStringLiteral("mask blank")));
}

bool AreaManager::connectDevice()
{
    ILXParmlink* parmlink = m_setupData->parmlink();
    if (NS_LXUtilities::isDriverSettingOff() || parmlink == nullptr || parmlink->isConnected() == S_OK) {
        return false;
    }
    if (FAILED(parmlink->connect())) {
        // Late enough for an absent device's "No device found." to come first; a device plugged in
        // meanwhile has connected since, and nothing failed.
        QTimer::singleShot(kDisableDelayMs, this, [this] {
            ILXParmlink* now = m_setupData->parmlink();
            if (now == nullptr || now->isConnected() != S_OK) {
                showDisable();
            }
        });
        return false;
    }
    if (IModelService* service = m_setupData->modelService()) {
        int32_t hertz = 0;
        if (SUCCEEDED(service->getSampleRate(&hertz))) {
            const int index = handshakeRateIndex(hertz);
            if (index != m_setupData->sampleRateIndex()) {
                m_setupData->setSampleRateIndex(index);
            }
        }
        service->sendCommand(ModelCommand::HostMode, nullptr, 0);
        service->sendCommand(ModelCommand::EditorInfo, kEditorInfo, sizeof kEditorInfo);
        if (SceneMemory* scenes = m_setupData->sceneMemory()) {
            scenes->sessionStarted();
            sendKeptScene(*scenes);
            scenes->forgetDeviceChanges();
        }
        service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
        service->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
        const int channel = m_setupData->outputChannel();
        parmlink->setValue(param::PatchMasterMeter, 0, channel, 0, 0, true);
        parmlink->setValue(param::PatchDawMeter, 0, channel, 0, 0, true);
        service->startMeters();
        m_deviceSilence->watch();
    }
    if (m_mask != nullptr) {
        m_setupData->setBlind(false);
        delete m_mask;
        m_mask = nullptr;
    }
    ShellTrace::line(QStringLiteral("connected"));
    traceMask();
    return true;
}

void AreaManager::sendKeptScene(SceneMemory& scenes)
{
    if (!scenes.hasKeptScene()) {
        return;
    }
    switch (scenes.sendKeptScene()) {
    case SceneMemory::Recall::Done:
        ShellTrace::line(QStringLiteral("kept scene sent"));
        break;
    case SceneMemory::Recall::NoDevice:
        ShellTrace::line(QStringLiteral("kept scene not sent: the device went again"));
        break;
    default:
        tellSceneNotRestored(tr("The LX62 went away before it took the mixer settings of the scene last "
                                "recalled, and they cannot be sent to it again. The LX62 keeps the "
                                "settings it has."));
        break;
    }
}

void AreaManager::dropKeptScene()
{
    SceneMemory* scenes = m_setupData->sceneMemory();
    if (scenes != nullptr && scenes->dropKeptScene()) {
        tellSceneNotRestored(tr("The LX62 went away before it took the mixer settings of the scene last "
                                "recalled, and it is now used by another application: they were not "
                                "restored."));
    }
}

void AreaManager::tellSceneNotRestored(const QString& text)
{
    ShellTrace::line(QStringLiteral("kept scene not restored"));
    // After the event that brought it: the hand-shake or the release goes on first.
    QMetaObject::invokeMethod(
        this, [this, text] { MyMessageBox::warning(this, text, MyMessageBox::Ok); }, Qt::QueuedConnection);
}

void AreaManager::readDeviceAgain()
{
    // What the device changed while it did not answer was never heard: its whole state is asked
    // for, and every value that differs reaches its control as a change from the device, and
    // counts as an unsaved change of the current scene.
    ILXParmlink* parmlink = m_setupData->parmlink();
    IModelService* service = m_setupData->modelService();
    if (parmlink == nullptr || service == nullptr || parmlink->isConnected() != S_OK) {
        return;
    }
    ShellTrace::line(QStringLiteral("device answers again"));
    if (SceneMemory* scenes = m_setupData->sceneMemory()) {
        scenes->deviceAskedAgain();
    }
    service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
}

void AreaManager::releaseDevice()
{
    m_deviceSilence->stopWatching();
    if (m_mask == nullptr || !m_maskKind) {
        setMask(true, false);
    }
    ILXParmlink* parmlink = m_setupData->parmlink();
    if (parmlink != nullptr && parmlink->isConnected() == S_OK) {
        parmlink->disconnect();
        ShellTrace::line(QStringLiteral("disconnected"));
    }
}

void AreaManager::closeEffectWindows()
{
    if (EffectManager* effects = m_setupData->effectManager()) {
        effects->closeWindows();
    }
    if (MasterEffectManager* master = m_setupData->masterEffectManager()) {
        master->closeWindow();
    }
}

void AreaManager::closeDialogPolitely(QWidget* dialog)
{
    // A dialog in the middle of a question of its own stays open.
    if (dialog != nullptr && dialog->findChild<QDialog*>() == nullptr) {
        QCoreApplication::postEvent(dialog, new QEvent(QEvent::Close));
    }
}

void AreaManager::closeStoreDialog()
{
    closeDialogPolitely(m_toolArea->storeDialog());
}

void AreaManager::closeImportDialog()
{
    closeDialogPolitely(m_toolArea->importDialog());
}

void AreaManager::writeSettings(QXmlStreamWriter& writer, bool withUnknown)
{
    SceneMemory* scenes = m_setupData->sceneMemory();
    if (scenes == nullptr) {
        return;
    }
    // The places the person left the effect windows, as the store keeps them (an open window may
    // stand where the program put it): the strip's and the amp's by their kind, the reverb's.
    SceneViewState& state = scenes->viewState();
    const QPoint none(-1, -1);
    for (int kind = 0; kind < SceneViewState::kEffectWindowCount; ++kind) {
        scenes->setEffectWindowPos(kind, EffectWindowPlaces::kept(EffectWindowPlaces::group(false, kind)).value_or(none));
    }
    state.reverbWindowPos = EffectWindowPlaces::kept(EffectWindowPlaces::group(true, 0)).value_or(none);
    state.outputChannel = m_setupData->outputChannel();
    state.knobMouseControl = m_setupData->knobMouseControl();
    state.sliderMouseControl = m_setupData->sliderMouseControl();
    state.sampleRateIndex = m_setupData->sampleRateIndex();
    state.viewMode = 0;
    state.digitalMode = 0;
    scenes->writeSceneData(writer, withUnknown);
}

void AreaManager::readSettings(QXmlStreamReader& reader)
{
    SceneMemory* scenes = m_setupData->sceneMemory();
    if (scenes == nullptr) {
        return;
    }
    scenes->readSceneData(reader);
    // Values out of their ranges are ignored by SetupData: a damaged file changes nothing.
    const SceneViewState& state = scenes->viewState();
    m_setupData->setSampleRateIndex(state.sampleRateIndex);
    m_toolArea->slotUpdateSceneList();
    m_setupData->setKnobMouseControl(state.knobMouseControl);
    m_setupData->setSliderMouseControl(state.sliderMouseControl);
    m_setupData->setOutputChannel(state.outputChannel);
}
