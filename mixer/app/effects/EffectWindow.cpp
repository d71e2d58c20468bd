#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/effects/KeptClear.h"
#include "mixer/app/effects/WindowPlacement.h"

#include "interfaces/IMemObserver.h"
#include "interfaces/IModelService.h"
#include "interfaces/LX62DeviceIds.h"
#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/CustomComboBoxController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/fxapi/LXEffectPanel.h"
#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/settings/EffectWindowPlaces.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/CMenuStyle.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/BoundedFile.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/IEffectHub.h"
#include "protocol/ParamIds.h"
#include "sdk/base/IPtr.h"
#include "sdk/base/MemoryStream.h"
#include "sdk/vst/PresetFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPluginLoader>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace param = lx62::protocol::param;

// Posts each change it hears to its window. Its life is the window's: it counts no references.
// notify runs on the server's threads.
class FxMemObserver : public IMemObserver
{
public:
    explicit FxMemObserver(QObject* window) : m_window(window) {}
    virtual ~FxMemObserver() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        if (object != nullptr) {
            *object = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR) override
    {
        if (m_window == nullptr) {
            return E_FAIL;
        }
        QCoreApplication::postEvent(m_window, new FxEvent(param, element, value));
        return S_OK;
    }

private:
    QObject* const m_window;
};

namespace {

const QString kPresetExtension = QStringLiteral(".vstpreset");
const char* const kPresetFilter = QT_TRANSLATE_NOOP("EffectWindow", "Preset File (*.vstpreset)");
constexpr int kUnsetX = INT_MAX;
// Presets hold one effect's settings: a few kilobytes, this bound many times over.
constexpr qint64 kMaxPresetFileSize = 16 * 1024 * 1024;

QString& panelFolderOverride()
{
    static QString folder;
    return folder;
}

EffectWindow::FileChooser& openChooser()
{
    static EffectWindow::FileChooser chooser;
    return chooser;
}

EffectWindow::FileChooser& saveChooser()
{
    static EffectWindow::FileChooser chooser;
    return chooser;
}

QByteArray localPath(const QString& path)
{
    return QFile::encodeName(path);
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a) == QFileInfo(b);
}

// The tool bar's two pull-downs: font, margins and the colours of their text and lists.
void styleToolbarPullDown(ComboBoxController* combo, const QFont& font)
{
    combo->setPopupMargins(5, 5);
    combo->setFont(font);
    combo->textColor = QColor(204, 204, 204);
    combo->listHighlightBackgroundColor = QColor(16, 155, 190);
    combo->listTextColor = QColor(153, 153, 153);
    combo->listHighlightTextColor = QColor(255, 255, 255);
    combo->listWindowColor = QColor(0, 0, 0, 127);
}

} // namespace

EffectWindow::EffectWindow(IEffectHub* hub, EffectManager* manager, ILXParmlink* link, int reverb, int kind,
                           int reverbType, int channel, const QWidget* mainWindow)
    : QMainWindow(nullptr), m_channel(channel), m_link(link),
      m_observer(std::make_unique<FxMemObserver>(this)), m_settings(std::make_unique<MySettings>()),
      m_hub(hub), m_manager(manager), m_reverb(reverb ? 1 : 0), m_kind(reverb ? 0 : kind),
      m_reverbType(reverbType)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    m_settings->beginGroup(EffectWindowPlaces::group(m_reverb != 0, m_kind));
    setWindowIcon(QIcon(m_reverb ? QStringLiteral(":/images/sonaris_icon.png")
                                 : QStringLiteral(":/images/ch_fx_icon%1.png").arg(m_kind)));
    setWindowTitle(m_reverb      ? QStringLiteral("Sonaris")
                   : m_kind == 1 ? QStringLiteral("Vintora")
                                 : QStringLiteral("Velora"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xff000000));
    setPalette(palette);
    setAutoFillBackground(true);
    m_toolbarLeft.load(QStringLiteral(":/images/fx_toolbar_l.png"));
    m_toolbarRight.load(QStringLiteral(":/images/fx_toolbar_r.png"));
    m_toolbarCenter.load(QStringLiteral(":/images/fx_toolbar_c.png"));
    resize(421, 30);
    buildToolbar();

    if (m_reverb) {
        m_channel = 0;
        watch(true);
        int32_t type = 0;
        if (m_link && m_link->getValue(param::FxRevType, 0, &type, 0) != S_OK) {
            type = 0;
        }
        showReverbType(m_link ? type : reverbType);
        m_chCombo->addItem(QString(), false, channel);
        m_chCombo->setCurrentIndex(0, false);
    } else {
        loadPanel();
        watch(true);
        if (effect() != nullptr) {
            scanFactoryPresets();
            scanPresetFolder(workingFolder(), false);
        }
    }

    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this, this, &EffectWindow::clicked_menuButton);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this, this, &EffectWindow::fileOpen);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, this, &EffectWindow::fileSave);

    placeWindow(mainWindow);
    show();
    setAcceptDrops(true);
    if (!m_reverb) {
        passSampleRate();
    }
    if (QObject* notifier = m_hub != nullptr ? m_hub->notifier() : nullptr) {
        connect(notifier, SIGNAL(digitalLayoutChanged()), this, SLOT(slotDigitalLayoutChanged()));
        connect(notifier, SIGNAL(samplingFrequencyChanged(int)), this, SLOT(samplingFrequencyChanged(int)));
    }
}

EffectWindow::~EffectWindow()
{
    // First, so that no notification reaches a window being taken apart.
    watch(false);
    for (auto& panel : m_panels) {
        if (panel->effect != nullptr) {
            panel->effect->setParmlink(nullptr);
        }
    }
}

IEffectWindow* EffectWindow::create(const EffectWindowRequest& request)
{
    const QWidget* main = nullptr;
    QObject* notifier = request.hub != nullptr ? request.hub->notifier() : nullptr;
    if (auto* widget = qobject_cast<QWidget*>(notifier != nullptr ? notifier->parent() : nullptr)) {
        main = widget->window();
    }
    return new EffectWindow(request.hub, request.manager,
                            request.hub != nullptr ? request.hub->parmlink() : nullptr,
                            request.reverb ? 1 : 0, request.kind, request.reverbType, request.channel, main);
}

void EffectWindow::setPanelFolder(const QString& folder)
{
    panelFolderOverride() = folder;
}

QString EffectWindow::panelFolder()
{
    // Beside the program's real file, never the working folder: every file there is loaded as code.
    return panelFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/fx")
                                           : panelFolderOverride();
}

void EffectWindow::setFileChoosers(FileChooser open, FileChooser save)
{
    openChooser() = std::move(open);
    saveChooser() = std::move(save);
}

void EffectWindow::watch(bool add)
{
    if (!m_link) {
        return;
    }
    const auto apply = [&](uint16_t id, uint16_t element) {
        if (add) {
            m_link->addMemObserver(id, element, m_observer.get());
        } else {
            m_link->removeMemObserver(id, element, m_observer.get());
        }
    };
    if (m_reverb) {
        apply(param::FxRevType, 0);
        return;
    }
    for (uint16_t element = 0; element < 6; ++element) {
        apply(param::ChPairOnf, element);
        apply(m_kind == 0 ? param::ChFxInsPrePatch : param::ChGtrFxInsPrePatch, element);
        apply(m_kind == 0 ? param::ChFxInsPostPatch : param::ChGtrFxInsPostPatch, element);
    }
}

void EffectWindow::buildToolbar()
{
    auto* closeButton =
        new PushButtonController(this, QPoint(8, 5), QStringLiteral(":/images/lx_btn_close.png"), true);
    connect(closeButton, qOverload<>(&PushButtonController::clicked), this,
            &EffectWindow::clicked_closeButton);
    auto* minimize =
        new PushButtonController(this, QPoint(28, 5), QStringLiteral(":/images/lx_btn_minimum.png"), false);
    connect(minimize, qOverload<>(&PushButtonController::clicked), this,
            &EffectWindow::clicked_minimizeButton);
    auto* menu =
        new PushButtonController(this, QPoint(67, 5), QStringLiteral(":/images/lx_btn_file.png"), true);
    connect(menu, qOverload<>(&PushButtonController::clicked), this, &EffectWindow::clicked_menuButton);
    closeButton->setToolTip(tr("Close"));
    minimize->setToolTip(tr("Minimize"));
    menu->setToolTip(tr("File"));

    const QFont& font = ApplicationFonts::font(ApplicationFonts::Ebm8Regular);
    m_chCombo = new ComboBoxController(this, QRect(QPoint(87, 5), QPoint(211, 24)), QPoint(105, 0),
                                       QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    styleToolbarPullDown(m_chCombo, font);
    m_chCombo->backgroundColor = QColor(0, 0, 0);
    m_chCombo->disabledTextColor = QColor(122, 122, 122);
    m_chCombo->listItemBackgroundColor = QColor(92, 92, 92);
    connect(m_chCombo, &ComboBoxController::selected, this, &EffectWindow::selected_chCombo);
    m_chCombo->setEnabled(!m_reverb);

    m_presetCombo = new CustomComboBoxController(this, QRect(QPoint(228, 5), QPoint(412, 24)), QPoint(165, 0),
                                                 QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    styleToolbarPullDown(m_presetCombo, font);
    m_presetCombo->borderColor = QColor(92, 92, 92);
    m_presetCombo->setListFrameStyle(
        QSize(185, 326), QRect(QPoint(5, 2), QPoint(160, 320)), QRect(QPoint(167, 3), QPoint(179, 319)),
        QStringLiteral(":/images/iom_nsw_scr_up_1.png"), QStringLiteral(":/images/iom_nsw_scr_dow_1.png"),
        QStringLiteral(":/images/iom_skb_up.png"), QStringLiteral(":/images/iom_skb_dow.png"),
        QStringLiteral(":/images/iom_skb_mid.png"), QStringLiteral(":/images/iom_skb_gap.png"), true);
    connect(m_presetCombo, &ComboBoxController::selected, this, &EffectWindow::selected_presetCombo);
}

void EffectWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(2, 2), m_toolbarLeft);
    const int middle = m_panelWidth - m_toolbarLeft.width() - m_toolbarRight.width();
    painter.drawImage(QRect(7, 2, middle, 27), m_toolbarCenter);
    painter.drawImage(QPoint(m_toolbarLeft.width() + middle + 2, 2), m_toolbarRight);
    for (const QRect& box : {QRect(QPoint(8, 5), QPoint(46, 24)), QRect(QPoint(67, 5), QPoint(211, 24)),
                             QRect(QPoint(228, 5), QPoint(412, 24))}) {
        painter.fillRect(box, Qt::black);
    }
}

void EffectWindow::fitToPanel()
{
    const QSize size = effect() != nullptr ? effect()->editorSize() : QSize(0, 0);
    m_panelWidth = std::max(417, size.width());
    m_panelHeight = std::max(30, size.height());
    resize(m_panelWidth + 4, m_panelHeight + 36);
    if (m_current != nullptr && m_current->editor) {
        m_current->editor->move(width() / 2 - m_current->editor->width() / 2, 32);
    }
    update();
}

bool EffectWindow::loadPanel()
{
    // Sorted by name, so that the same folder always gives the same panel.
    const QFileInfoList files = QDir(panelFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        QPluginLoader loader(file.absoluteFilePath());
        QObject* root = loader.instance();
        auto* fx = qobject_cast<ILXEffect*>(root);
        if (fx == nullptr) {
            continue;
        }
        auto* chFx = qobject_cast<ILXEffectChFx*>(root);
        auto* sonaris = qobject_cast<ILXEffectSonaris*>(root);
        if (m_reverb) {
            if (sonaris == nullptr || sonaris->reverbType() != m_reverbType) {
                continue;
            }
        } else {
            if (chFx == nullptr || chFx->effectKind() != m_kind) {
                continue;
            }
            if (auto* amp = qobject_cast<ILXEffectChGtrFx*>(root)) {
                const int ampType = m_hub != nullptr ? m_hub->chFxType(m_channel) : 0;
                if (amp->ampType() != ampType) {
                    continue;
                }
                m_variant = ampType;
            }
        }
        QWidget* editor = fx->createEditor(this, kLx62UsbProductId1);
        if (editor == nullptr) {
            editor = fx->createEditor(this, kLx62UsbProductId2);
        }
        if (editor == nullptr) {
            continue;
        }
        auto panel = std::make_unique<Panel>();
        panel->editor = editor;
        panel->effect = fx;
        panel->chFx = chFx;
        panel->sonaris = sonaris;
        panel->root = root;
        m_current = panel.get();
        fitToPanel();
        fx->setParmlink(m_link.get());
        setChannel(m_channel);
        m_panels.push_back(std::move(panel));
        editor->show();
        return true;
    }
    return false;
}

void EffectWindow::showReverbType(int type)
{
    if (type < 0 || type > 2) {
        return;
    }
    m_reverbType = type;
    m_variant = type;
    if (m_current != nullptr && m_current->editor) {
        m_current->editor->hide();
    }
    bool found = false;
    for (auto& panel : m_panels) {
        if (panel->sonaris != nullptr && panel->sonaris->reverbType() == type) {
            m_current = panel.get();
            if (panel->editor) {
                panel->editor->show();
            }
            fitToPanel();
            found = true;
            break;
        }
    }
    if (!found) {
        loadPanel();
    }
    scanFactoryPresets();
    scanPresetFolder(workingFolder(), false);
}

void EffectWindow::showPresetOfChannel(int channel)
{
    if (m_presetCombo == nullptr) {
        return;
    }
    m_presetCombo->setCurrentIndex(-1, false);
    const QString path = m_presetOfChannel.value(channel);
    if (!path.isEmpty()) {
        for (int i = 0; i < m_presetCombo->count(); ++i) {
            if (m_presetCombo->itemData(i).toString().toLower() == path.toLower()) {
                m_presetCombo->setCurrentIndex(i, false);
                break;
            }
        }
    }
    m_presetCombo->update();
}

void EffectWindow::setChannel(int channel)
{
    showPresetOfChannel(channel);
    m_channel = channel;
    if (ILXEffect* fx = effect()) {
        if (m_reverb) {
            if (m_current->sonaris != nullptr) {
                fx->setUnit(channel);
            }
            return;
        }
        const bool paired = m_hub != nullptr && m_hub->isPaired(channel);
        fx->setPaired(paired);
        const int unitChannel = paired ? (channel & ~1) : channel;
        fx->setUnit(m_manager ? m_manager->fxUnitOf(unitChannel) : 0);
    }
    if (!m_reverb) {
        refreshChannelList();
    }
}

void EffectWindow::refreshChannelList()
{
    if (m_chCombo == nullptr || !m_link || m_hub == nullptr) {
        return;
    }
    const int current = m_chCombo->currentIndex();
    const int previous = current >= 0 ? m_chCombo->itemData(current).toInt() : -1;
    const QSignalBlocker blocker(m_chCombo);
    m_chCombo->clear();
    bool found = false;
    for (int i = 0; i < 6; ++i) {
        const int ch = m_hub->inputChannelOf(i);
        if (ch == -1) {
            break;
        }
        const bool paired = m_hub->isPaired(ch);
        const bool listed = m_hub->chFxKind(ch) == m_kind && m_manager && m_manager->isEffectInserted(ch);
        if (listed && (!paired || (ch & 1) == 0)) {
            m_chCombo->addItem(m_hub->channelName(ch, paired), false, ch);
        }
        if (ch == m_channel && listed && m_chCombo->count() > 0) {
            m_chCombo->setCurrentIndex(m_chCombo->count() - 1, false);
            found = true;
        }
    }
    m_chCombo->update();
    if (!found && previous != -1) {
        emitClosed(previous);
    }
}

void EffectWindow::emitClosed(int channel)
{
    emit closed(channel, 1, type());
    emit closed(channel, 1);
}

void EffectWindow::selected_chCombo(int index)
{
    const QVariant data = m_chCombo->itemData(index);
    if (!data.isValid()) {
        return;
    }
    const int channel = data.toInt();
    setChannel(channel);
    emit changedCh(channel);
}

void EffectWindow::raiseWindow()
{
    // A minimised window comes back where it was.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    activateWindow();
    raise();
}

void EffectWindow::postClose()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::Close));
}

void EffectWindow::deleteWindow()
{
    blockSignals(true);
    delete this;
}

void EffectWindow::clicked_closeButton()
{
    hide();
    const int current = m_chCombo->currentIndex();
    if (current >= 0) {
        const int ch = m_chCombo->itemData(current).toInt();
        if (!m_reverb && m_hub != nullptr && m_hub->isPaired(ch)) {
            emitClosed(ch + 1);
        }
        emitClosed(ch);
    }
    keepPersonsPlace();
}

void EffectWindow::keepPersonsPlace()
{
    if (m_placeIsPersons) {
        EffectWindowPlaces::keep(EffectWindowPlaces::group(m_reverb != 0, m_kind), pos());
    }
}

void EffectWindow::clicked_minimizeButton()
{
    showMinimized();
}

void EffectWindow::clicked_menuButton()
{
    CMenuStyle style; // outlives the menu
    QMenu menu(this);
    menu.setStyle(&style);
    menu.setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    QAction* open = menu.addAction(tr("&Open") + QStringLiteral("\tCtrl+O"));
    QAction* save = menu.addAction(tr("&Save") + QStringLiteral("\tCtrl+S"));
    QAction* chosen = menu.exec(mapToGlobal(QPoint(66, 25)));
    if (chosen == open) {
        fileOpen();
    } else if (chosen == save) {
        fileSave();
    }
}

void EffectWindow::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        m_closePending = true;
        event->ignore();
        return;
    }
    clicked_closeButton();
    event->accept();
}

void EffectWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Insert and pair changes are followed while hidden too; this catches anything else that moved
    // the channel's FX unit while the window was away.
    if (m_shownBefore && !m_reverb && effect() != nullptr) {
        setChannel(m_channel);
    }
    m_shownBefore = true;
}

void EffectWindow::customEvent(QEvent* event)
{
    if (event->type() != appEventType(kFxEvent)) {
        return;
    }
    const auto* change = static_cast<FxEvent*>(event);
    switch (change->param()) {
    case param::FxRevType:
        if (m_reverb) {
            showReverbType(change->value());
        }
        break;
    // Not ignored while hidden: a panel left on the old FX unit would edit another channel's effect.
    case param::ChPairOnf:
    case param::ChFxInsPrePatch:
    case param::ChFxInsPostPatch:
    case param::ChGtrFxInsPrePatch:
    case param::ChGtrFxInsPostPatch:
        if (!m_reverb) {
            setChannel(m_channel);
        }
        break;
    default:
        break;
    }
}

void EffectWindow::passSampleRate()
{
    ILXEffect* fx = effect();
    if (fx == nullptr) {
        return;
    }
    int32_t rate = 44100;
    if (IModelService* service = m_hub != nullptr ? m_hub->modelService() : nullptr) {
        if (service->getSampleRate(&rate) != S_OK) {
            rate = 44100;
        }
    }
    fx->setSampleRate(rate);
}

void EffectWindow::samplingFrequencyChanged(int)
{
    samplingFrequencyChanged();
}

void EffectWindow::samplingFrequencyChanged()
{
    if (!m_reverb) {
        passSampleRate();
    }
}

void EffectWindow::slotDigitalLayoutChanged()
{
    if (!m_reverb) {
        refreshChannelList();
    }
}

void EffectWindow::placeWindow(const QWidget* mainWindow)
{
    const std::optional<QPoint> kept = EffectWindowPlaces::kept(EffectWindowPlaces::group(m_reverb != 0, m_kind));
    int x = kept ? kept->x() : kUnsetX;
    int y = kept ? kept->y() : 0;
    // Wholly on a screen's available area (in 64 bits: a stored place may lie near the integer limits).
    const auto holds = [&](const QRect& area, QSize size) {
        return x >= area.left() && y >= area.top() &&
               static_cast<long long>(x) + size.width() <= static_cast<long long>(area.right()) + 1 &&
               static_cast<long long>(y) + size.height() <= static_cast<long long>(area.bottom()) + 1;
    };
    const auto screenHolding = [&](QSize size) -> QScreen* {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (holds(candidate->availableGeometry(), size)) {
                return candidate;
            }
        }
        return nullptr;
    };
    // Where the person put the window it comes back, over whatever lies there now: they chose it.
    if (x != kUnsetX && screenHolding(size()) != nullptr) {
        move(x, y);
        m_placeIsPersons = true;
        return;
    }
    // Outer rectangles from here on: a window manager's frame, the same for every window made like
    // the main window, is part of what covers the screen.
    const QRect mainFrame = mainWindow != nullptr ? mainWindow->frameGeometry() : QRect();
    const QMargins frame = mainWindow != nullptr
                               ? QMargins(mainWindow->geometry().left() - mainFrame.left(),
                                          mainWindow->geometry().top() - mainFrame.top(),
                                          mainFrame.right() - mainWindow->geometry().right(),
                                          mainFrame.bottom() - mainWindow->geometry().bottom())
                               : QMargins();
    const QSize outer = size().grownBy(frame);
    if (x == kUnsetX) {
        // Below the main window: its outer position with its inner size.
        const QRect mainRect(mainFrame.topLeft(), mainWindow != nullptr ? mainWindow->size() : QSize());
        x = m_reverb ? mainRect.right() - 412 : mainRect.left();
        y = mainRect.bottom() + 1;
    }
    // The screen that holds the whole wanted place, else the main window's (a stored place off
    // every screen now, a smaller screen since, comes as near as that screen lets it).
    QScreen* screen = screenHolding(outer);
    if (screen == nullptr) {
        screen = QGuiApplication::screenAt(mainFrame.center());
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    if (!holds(area, outer)) {
        x = std::clamp(x, area.left(), area.right());
        y = std::clamp(y, area.top(), area.bottom());
    }
    // Left to the window manager, or to the first place alone, a new window would land over the
    // main window's controls or on another effect window as often as not.
    QList<QRect> others;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<EffectWindow*>(widget) != nullptr && widget != this && widget->isVisible() &&
            !widget->isMinimized()) {
            others.append(QRect(widget->frameGeometry().topLeft(), widget->size().grownBy(frame)));
        }
    }
    // The rows of close, minimise and the menus: the effect window's toolbar, the main window's tool
    // area below its margin.
    constexpr int kBarRows = 32;
    const QRect mainBar(mainFrame.topLeft(), QSize(mainFrame.width(), frame.top() + kBarRows));
    const auto* controls = dynamic_cast<const IKeptClear*>(mainWindow);
    // Close, minimise and the file menu: they end where the channel's pull-down begins.
    const QRect buttons(QPoint(0, 0), QSize(frame.left() + m_chCombo->x(), frame.top() + kBarRows));
    move(WindowPlacement::placeClear(QRect(QPoint(x, y), outer), frame.top() + kBarRows, buttons, area,
                                     mainFrame, mainBar,
                                     controls != nullptr ? controls->keptClear() : QList<QRect>(), others));
}

void EffectWindow::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_pressPos = event->position().toPoint();
}

void EffectWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint to = event->globalPosition().toPoint() - m_pressPos;
        if (to != pos()) {
            move(to);
            m_placeIsPersons = true;
        }
    }
}

void EffectWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    // On disk when the drag ends: the program may end by any way after it (its X connection cut).
    keepPersonsPlace();
}

QWidget* EffectWindow::currentEditor() const
{
    return m_current != nullptr ? m_current->editor.data() : nullptr;
}

QObject* EffectWindow::currentPanel() const
{
    return m_current != nullptr ? m_current->root.data() : nullptr;
}

// ---- Presets ---------------------------------------------------------------------------------

QString EffectWindow::workingFolder() const
{
    const QString saved = m_settings->value(QStringLiteral("WorkingFolder%1").arg(m_variant)).toString();
    if (!saved.isEmpty() && QFileInfo(saved).isAbsolute() && QFileInfo(saved).isDir()) {
        return saved;
    }
    return documentsFolderPath();
}

void EffectWindow::setWorkingFolder(const QString& filePath)
{
    if (filePath.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir()) {
        m_settings->setValue(QStringLiteral("WorkingFolder%1").arg(m_variant), folder);
    }
}

QString EffectWindow::factoryPresetFolder(int reverbType)
{
    static const char* const kFolders[] = {"Sonaris Hall", "Sonaris Room", "Sonaris Plate"};
    // The all-users data folder: the last of the system's data folders, else the home folder.
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString common = system.size() > 1 ? system.last() : QDir::homePath();
    const int type = reverbType >= 0 && reverbType <= 2 ? reverbType : 0;
    return common + QStringLiteral("/VST3 Presets/Korvat Media Technologies/") +
           QString::fromLatin1(kFolders[type]);
}

void EffectWindow::scanFactoryPresets()
{
    if (m_current == nullptr || m_current->sonaris == nullptr) {
        return;
    }
    scanPresetFolder(factoryPresetFolder(m_reverbType), true);
}

std::vector<Korvat::FUID> EffectWindow::acceptedIds() const
{
    std::vector<Korvat::FUID> ids;
    if (ILXEffect* fx = effect()) {
        fx->acceptedClassIds(&ids);
    }
    return ids;
}

void EffectWindow::scanPresetFolder(const QString& folder, bool clear)
{
    if (m_presetCombo == nullptr || effect() == nullptr) {
        return;
    }
    if (clear) {
        m_presetCombo->clear();
    }
    const std::vector<Korvat::FUID> ids = acceptedIds();
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*") + kPresetExtension}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString path = folder + QStringLiteral("/") + file.fileName();
        for (const Korvat::FUID& id : ids) {
            bool listed = false;
            for (int i = 0; i < m_presetCombo->count() && !listed; ++i) {
                listed = sameFile(m_presetCombo->itemData(i).toString(), path);
            }
            if (!listed && Korvat::Vst::checkPresetClassId(localPath(path).constData(), id) == 1) {
                m_presetCombo->addItem(file.completeBaseName(), false, path);
            }
        }
    }
    m_presetCombo->update();
}

void EffectWindow::warn(const QString& text)
{
    MyMessageBox::warning(this, text, QMessageBox::Ok);
}

bool EffectWindow::loadPresetFile(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // Read once, whole and bounded: a FIFO or a device there is refused at once instead of
    // holding the mixer, and the checks and the load below see the same bytes.
    const lx62::scenes::BoundedFileRead file = lx62::scenes::readBoundedFile(path, kMaxPresetFileSize);
    if (!file.bytes) {
        warn(QStringLiteral("%1 : %2").arg(file.error, path));
        return false;
    }
    ILXEffect* fx = effect();
    if (fx == nullptr) {
        return false;
    }
    const std::vector<Korvat::FUID> ids = acceptedIds();
    // A panel that accepts nothing loads nothing (an unreadable id would otherwise match zero).
    if (ids.empty()) {
        warn(tr("This preset file doesn't match effect type."));
        return false;
    }
    const Korvat::IPtr<Korvat::MemoryStream> preset = Korvat::owned(
        new Korvat::MemoryStream(std::vector<uint8_t>(file.bytes->cbegin(), file.bytes->cend())));
    const Korvat::FUID* classId = nullptr;
    bool otherClass = false;
    for (const Korvat::FUID& id : ids) {
        const int check = Korvat::Vst::checkPresetClassId(preset, id);
        if (check == 1) {
            classId = &id;
            break;
        }
        otherClass = otherClass || check == 0;
    }
    if (classId == nullptr && otherClass) {
        warn(tr("This preset file doesn't match effect type."));
        return false;
    }
    // Not a readable preset: the load below fails and says so.
    const Korvat::FUID none;
    if (Korvat::Vst::PresetFile::loadFromStream(preset, classId != nullptr ? *classId : none,
                                                fx->component())) {
        m_presetOfChannel[m_channel] = path;
        return true;
    }
    warn(tr("Failed to load preset file."));
    return false;
}

void EffectWindow::selectPresetFile(const QString& path)
{
    for (int i = 0; i < m_presetCombo->count(); ++i) {
        if (sameFile(m_presetCombo->itemData(i).toString(), path)) {
            m_presetCombo->setCurrentIndex(i, false);
            m_presetCombo->update();
            return;
        }
    }
    m_presetCombo->addItem(QFileInfo(path).completeBaseName(), false, path);
    m_presetCombo->setCurrentIndex(m_presetCombo->count() - 1, false);
    m_presetCombo->update();
}

void EffectWindow::selected_presetCombo(int index)
{
    // A preset refused leaves the one loaded before in place, and the box names that one.
    if (!loadPresetFile(m_presetCombo->itemData(index).toString())) {
        showPresetOfChannel(m_channel);
    }
}

void EffectWindow::fileOpen()
{
    m_busy = true;
    const QString title = tr("Load Preset");
    const QString filter = tr(kPresetFilter);
    const QString path = openChooser() ? openChooser()(this, title, workingFolder(), filter)
                                       : QFileDialog::getOpenFileName(this, title, workingFolder(), filter);
    m_busy = false;
    if (m_closePending) {
        close();
        return;
    }
    setWorkingFolder(path);
    if (loadPresetFile(path)) {
        scanPresetFolder(workingFolder(), false);
        selectPresetFile(path);
    }
}

void EffectWindow::fileSave()
{
    ILXEffect* fx = effect();
    if (fx == nullptr) {
        return;
    }
    for (;;) {
        m_busy = true;
        const QString title = tr("Save Preset");
        const QString filter = tr(kPresetFilter);
        QString path = saveChooser()
                           ? saveChooser()(this, title, workingFolder(), filter)
                           : QFileDialog::getSaveFileName(this, title, workingFolder(), filter, nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        m_busy = false;
        if (m_closePending) {
            // The window was closed under the dialog (the device went away): a name the person
            // chose is not saved, and they hear so.
            if (!path.isEmpty()) {
                warn(tr("Failed to save preset file."));
            }
            close();
            return;
        }
        if (path.isEmpty()) {
            return;
        }
        if (path.endsWith(kPresetExtension, Qt::CaseInsensitive)) {
            path.chop(kPresetExtension.size());
        }
        path += kPresetExtension;
        if (QFileInfo::exists(path) &&
            MyMessageBox::question(this, path + tr(" already exists.\nDo you want to overwrite it?"),
                                   QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes) != QMessageBox::Yes) {
            continue;
        }
        activateWindow();
        setWorkingFolder(path);
        errno = 0;
        const bool saved =
            Korvat::Vst::savePresetToFile(fx->component(), localPath(path).constData(), *fx->classId()) &&
            QFileInfo(path).size() > 0;
        if (saved) {
            selectPresetFile(path);
            m_presetOfChannel[m_channel] = path;
            return;
        }
        // Which file, that it was not saved, and the system's reason where there is one.
        const int error = errno;
        warn(tr("Failed to save preset file.") + QLatin1Char('\n') + QDir::toNativeSeparators(path) +
             (error != 0 ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) : QString()));
        return;
    }
}

QString EffectWindow::presetPathOf(const QMimeData* mime)
{
    if (mime == nullptr || mime->urls().isEmpty()) {
        return QString();
    }
    const QString path = mime->urls().first().toLocalFile();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !path.toLower().endsWith(kPresetExtension)) {
        return QString();
    }
    return path;
}

void EffectWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!presetPathOf(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void EffectWindow::dropEvent(QDropEvent* event)
{
    const QString path = presetPathOf(event->mimeData());
    if (!path.isEmpty() && loadPresetFile(path)) {
        selectPresetFile(path);
    }
}
