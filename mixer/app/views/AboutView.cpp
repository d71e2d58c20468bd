#include "mixer/app/views/AboutView.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/IgnoreMouseWidget.h"
#include "mixer/app/widgets/LXUtilities.h"
#include "mixer/app/widgets/MaskWidget.h"
#include "mixer/update/ConfirmUpdate.h"
#include "mixer/update/UpdateServices.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>

namespace {

const QColor kTextColour(153, 153, 153);
const QRect kHotSpot(QPoint(360, 334), QPoint(373, 349));
const std::array<QString, 3> kSlotNames{QStringLiteral("Boot"), QStringLiteral("Main"),
                                        QStringLiteral("Sub")};

// The number before its first letter, base 10; 0 when there is none.
uint32_t numberPart(const QString& part)
{
    const qsizetype letter = part.indexOf(QRegularExpression(QStringLiteral("[A-Za-z]")));
    bool ok = false;
    const uint value = (letter < 0 ? part : part.left(letter)).toUInt(&ok, 10);
    // Each number is one byte of the packed version.
    return ok ? (value & 0xFFu) : 0;
}

uint32_t packParts(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    uint32_t packed = 0;
    for (int index = 0; index < count && index < parts.size(); ++index) {
        packed |= numberPart(parts.at(index)) << (24 - 8 * index);
    }
    return packed;
}

// The "version" value of a system-wide settings store. A "\" in the application name becomes a
// folder, as the store's path on this platform is a file path.
uint32_t settingsVersion(const QString& application)
{
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Zelvane"),
                       QString(application).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return AboutView::parseThreePartVersion(settings.value(QStringLiteral("version")).toString());
}

QLabel* makeLabel(QWidget* parent, const QRect& rect)
{
    auto* label = new QLabel(parent);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Expanded));
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, kTextColour);
    label->setPalette(palette);
    return label;
}

// The update's view of the application: the device link and the application's documents.
class MixerUpdateServices : public UpdateServices
{
public:
    explicit MixerUpdateServices(SetupData* setupData) : m_setupData(setupData) {}

    bool isDeviceConnected() override
    {
        ILXParmlink* parmlink = m_setupData != nullptr ? m_setupData->parmlink() : nullptr;
        return parmlink != nullptr && parmlink->isConnected() == S_OK;
    }
    bool openDocument(QWidget* parent, const QString& path) override
    {
        return NS_LXUtilities::openDocument(parent, path);
    }
    QString documentsFolder() override { return documentsFolderPath(); }

private:
    SetupData* const m_setupData;
};

} // namespace

// --- FirmVersionObserver -------------------------------------------------------------------------

HRESULT FirmVersionObserver::QueryInterface(REFIID, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_FAIL;
}

HRESULT FirmVersionObserver::notify(uint32_t kind, uintptr_t first, uint32_t)
{
    if (m_view == nullptr) {
        return E_FAIL;
    }
    if (kind != static_cast<uint32_t>(StatusKind::VersionInfo) || first == 0) {
        return S_OK;
    }
    const auto* texts = reinterpret_cast<const char16_t* const*>(first);
    AboutView::FirmwareTexts versions;
    for (size_t index = 0; index < versions.size(); ++index) {
        if (texts[index] != nullptr) {
            versions[index] = QString::fromUtf16(texts[index]);
        }
    }
    m_view->addVersions(versions);
    return S_OK;
}

// --- EasterEgg -----------------------------------------------------------------------------------

EasterEgg::EasterEgg(QWidget* parent, int x, int y) : QWidget(parent)
{
    setGeometry(QRect(QPoint(x, y), QPoint(x + 299, y + 249)));
    setFont(ApplicationFonts::font(ApplicationFonts::Ebm7Regular));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &EasterEgg::updateEgg);
    fill();
    m_timer.start();
}

QStringList EasterEgg::credits(const QString& model)
{
    QStringList lines{QStringLiteral("Panorel ") + model,
                      QStringLiteral(""),
                      QStringLiteral("Mixer and scenes"),
                      QStringLiteral("Device memory"),
                      QStringLiteral("Effects and amps"),
                      QStringLiteral("Software update"),
                      QStringLiteral("Artwork"),
                      QStringLiteral("Testing"),
                      QStringLiteral("Translation"),
                      QStringLiteral("Documentation"),
                      QStringLiteral("Support"),
                      QStringLiteral("Thanks to every musician"),
                      QStringLiteral("who tried it early"),
                      QStringLiteral("Zelvane")};
    if (model == QStringLiteral("LX62")) {
        lines.insert(1, QStringLiteral("USB audio interface"));
        lines.insert(6, QStringLiteral("Korvat driver"));
    } else if (model != QStringLiteral("LX354")) {
        lines.insert(1, QStringLiteral("Audio interface"));
    }
    return lines;
}

void EasterEgg::fill()
{
    m_lines.clear();
    const QStringList texts = credits(QStringLiteral("LX62"));
    int position = 255;
    for (qsizetype index = 0; index < texts.size(); ++index) {
        if (index > 0) {
            const qsizetype fromEnd = texts.size() - index;
            position += fromEnd == 2 ? 40 : fromEnd == 1 ? 15 : 25;
        }
        m_lines.push_back({texts.at(index), position, QColor(192, 192, 192, 0)});
    }
}

void EasterEgg::updateEgg()
{
    bool anyLeft = false;
    for (Line& line : m_lines) {
        line.position -= 1;
        if (line.position > 200 && line.position < 250) {
            line.colour.setAlpha(std::min(255, line.colour.alpha() + 6));
        } else if (line.position > 0 && line.position < 50) {
            line.colour.setAlpha(std::max(0, line.colour.alpha() - 6));
        }
        anyLeft = anyLeft || line.position > 0;
    }
    if (!anyLeft) {
        fill();
    }
    update();
}

void EasterEgg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.setFont(font());
    for (const Line& line : m_lines) {
        painter.setPen(line.colour);
        painter.drawText(0, line.position, line.text);
    }
}

// --- AboutView -----------------------------------------------------------------------------------

AboutView::AboutView(QWidget* parent, SetupData* setupData, QWidget* dropTarget)
    : BaseArea(parent, setupData), m_dropTarget(dropTarget)
{
    m_confirmUpdate = new ConfirmUpdate(this);
    connect(m_confirmUpdate, &ConfirmUpdate::finish, this, &AboutView::slotProcessFinished);
    m_services = std::make_unique<MixerUpdateServices>(setupData);
    UpdateServices::setCurrent(m_services.get());

    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setGeometry(QRect(QPoint(0, 0), QPoint(480, 473)));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/images/lx_62_back_about.png"))));
    setPalette(palette);
    setAutoFillBackground(true);

    const QString version = setupData != nullptr ? setupData->editorVersion() : QString();
    m_title = makeLabel(this, QRect(QPoint(20, 88), QPoint(189, 102)));
    m_title->setText(QStringLiteral("Panorel LX62") + QStringLiteral(" V") + version);
    for (int row = 0; row < 3; ++row) {
        m_names[size_t(row)] = makeLabel(this, QRect(QPoint(20, 109 + 19 * row), QPoint(55, 123 + 19 * row)));
        m_values[size_t(row)] =
            makeLabel(this, QRect(QPoint(60, 109 + 19 * row), QPoint(179, 123 + 19 * row)));
    }
    // Below the third version row (109 + 2 * 19 to 161), not over it.
    m_updateButton = new ToggleButtonController(this, QPoint(18, 162),
                                                QStringLiteral(":/images/lx_btn_check_update.png"), true);
    m_updateButton->setEnabled(false);
    m_overlay = new IgnoreMouseWidget(this, QRect(QPoint(18, 162), QPoint(161, 181)), QColor());
    m_overlay->hide();
    connect(m_updateButton, &ToggleButtonController::toggled, this, &AboutView::slotUpdateButtonClicked);

    IModelService* service = setupData != nullptr ? setupData->modelService() : nullptr;
    if (service != nullptr) {
        m_service = lx62::com::ComPtr<IModelService>(service);
        m_observer = std::make_unique<FirmVersionObserver>(this);
        m_service->addStatusObserver(m_observer.get());
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRequestTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &AboutView::slotTimeOut);
    QTimer::singleShot(1, this, &AboutView::slotFirmwareVersionRequest);
}

AboutView::~AboutView()
{
    // Not under the view's mutex: the server holds its own lock while it notifies, and the
    // notification takes the view's mutex; removing returns only when no notification runs.
    if (m_service) {
        m_service->removeStatusObserver(m_observer.get());
    }
    m_observer.reset();
    m_service = nullptr;
    if (&UpdateServices::current() == m_services.get()) {
        UpdateServices::setCurrent(nullptr);
    }
}

void AboutView::slotFirmwareVersionRequest()
{
    if (!m_service) {
        return;
    }
    m_timer.start();
    m_service->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
}

void AboutView::addVersions(const FirmwareTexts& texts)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_versions = texts;
    }
    QCoreApplication::postEvent(this, new QEvent(appEventType(kVersionReplyEvent)));
}

void AboutView::customEvent(QEvent* event)
{
    if (static_cast<int>(event->type()) != kVersionReplyEvent) {
        BaseArea::customEvent(event);
        return;
    }
    m_timer.stop();
    m_updateButton->setEnabled(true);
    const QMutexLocker locker(&m_mutex);
    // The rows show the texts that came, in order; an absent one leaves no gap.
    int row = 0;
    for (size_t index = 0; index < m_versions.size(); ++index) {
        if (!m_versions[index].has_value()) {
            continue;
        }
        m_names[size_t(row)]->setText(kSlotNames[index]);
        m_values[size_t(row)]->setText(*m_versions[index]);
        ++row;
    }
    for (; row < 3; ++row) {
        m_names[size_t(row)]->clear();
        m_values[size_t(row)]->clear();
    }
}

void AboutView::slotTimeOut()
{
    m_updateButton->setEnabled(false);
    for (size_t row = 0; row < 3; ++row) {
        m_names[row]->setText(kSlotNames[row]);
        m_values[row]->setText(QStringLiteral("cannot get version."));
    }
}

uint32_t AboutView::parseFirmwareVersion(const QString& text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("V[0-9].[0-9]")).match(text);
    const QString rest = match.hasMatch() ? text.mid(match.capturedStart() + 1) : text;
    return packParts(rest, 2);
}

uint32_t AboutView::parseThreePartVersion(const QString& text)
{
    return packParts(text, 3);
}

std::array<uint32_t, 5> AboutView::installedVersions() const
{
    std::array<uint32_t, 5> record{};
    {
        const QMutexLocker locker(&m_mutex);
        // Fixed slots: an absent text leaves its own entry 0 instead of shifting the others.
        for (size_t index = 0; index < m_versions.size(); ++index) {
            if (m_versions[index].has_value()) {
                record[index] = parseFirmwareVersion(*m_versions[index]);
            }
        }
    }
    record[3] = settingsVersion(QStringLiteral("Zelvane Korvat USB Driver\\env"));
    record[4] = settingsVersion(QStringLiteral("Korvat LX62 Applications"));
    return record;
}

void AboutView::closeEgg()
{
    delete m_egg;
    m_egg = nullptr;
}

void AboutView::slotProcessStarted()
{
    if (setupData() != nullptr) {
        setupData()->setBlind(true);
        setupData()->setBlindLocked(true);
    }
    m_overlay->show();
    m_overlay->raise();
}

void AboutView::slotUpdateButtonClicked(bool)
{
    closeEgg();
    slotProcessStarted();
    m_confirmUpdate->requestUpdateList(installedVersions());
}

void AboutView::slotProcessFinished()
{
    if (setupData() != nullptr) {
        setupData()->setBlindLocked(false);
        bool masked = false;
        for (const MaskWidget* mask : window()->findChildren<MaskWidget*>()) {
            masked = masked || mask->isVisible();
        }
        if (!setupData()->isReleased() && !masked) {
            setupData()->setBlind(false);
        }
    }
    m_overlay->hide();
    const QSignalBlocker blocker(m_updateButton);
    m_updateButton->setChecked(false);
}

void AboutView::mousePressEvent(QMouseEvent* event)
{
    if (m_egg != nullptr) {
        closeEgg();
    } else if (kHotSpot.contains(event->position().toPoint())) {
        m_egg = new EasterEgg(this, 200, 80);
        m_egg->show();
        return;
    }
    BaseArea::mousePressEvent(event);
}

void AboutView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropTarget != nullptr) {
        QCoreApplication::sendEvent(m_dropTarget, event);
    }
}

void AboutView::dropEvent(QDropEvent* event)
{
    if (m_dropTarget != nullptr) {
        QCoreApplication::sendEvent(m_dropTarget, event);
    }
}
