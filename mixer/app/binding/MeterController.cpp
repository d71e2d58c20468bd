#include "mixer/app/binding/MeterController.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <span>

namespace {

constexpr uint16_t kOver = 32768;

constexpr std::array<uint16_t, 30> kTable0 = {2026, 2435, 2845, 3255, 3664, 4073, 4483, 4790, 5098, 5404,
                                              5712, 6019, 6326, 6531, 6736, 6838, 6941, 7043, 7145, 7247,
                                              7350, 7453, 7555, 7657, 7760, 7862, 7965, 8067, 8169, kOver};
constexpr std::array<uint16_t, 37> kTable1 = {2026, 2435, 2845, 3255, 3562, 3869, 4176, 4483, 4688, 4893,
                                              5098, 5302, 5507, 5712, 5865, 6019, 6173, 6326, 6429, 6531,
                                              6633, 6736, 6838, 6941, 7043, 7145, 7247, 7350, 7453, 7555,
                                              7657, 7760, 7862, 7965, 8067, 8169, kOver};
constexpr std::array<uint16_t, 53> kTable2 = {
    2026, 2435, 2845, 3050, 3255, 3459, 3664, 3869, 4022, 4176, 4329, 4483, 4637, 4790,
    4944, 5098, 5251, 5404, 5558, 5712, 5865, 6019, 6173, 6326, 6429, 6531, 6633, 6736,
    6838, 6941, 7043, 7145, 7196, 7247, 7299, 7350, 7401, 7453, 7504, 7555, 7606, 7657,
    7708, 7760, 7811, 7862, 7913, 7965, 8016, 8067, 8118, 8169, kOver};

// The thresholds with the sentinel last.
std::span<const uint16_t> table(int number)
{
    switch (number) {
    case 0:
        return kTable0;
    case 1:
        return kTable1;
    case 2:
        return kTable2;
    default:
        return {};
    }
}

} // namespace

HRESULT STDMETHODCALLTYPE MeterObserver::QueryInterface(REFIID /*iid*/, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE MeterObserver::notify(const int32_t* values, uint32_t count)
{
    if (m_controller == nullptr) {
        return E_FAIL;
    }
    return m_controller->postValues(values, count);
}

MeterController::MeterController(QWidget* parent, const QPoint& topLeft, const QString& litImage,
                                 const QString& backImage, int table)
    : QWidget(parent), m_lit(litImage), m_table(table)
{
    if (!backImage.isEmpty()) {
        m_back = QPixmap(backImage);
    }
    setGeometry(QRect(topLeft, m_lit.size()));
    connect(&m_reports, &ReportWatch::fellSilent, this, [this] { showLevels(0, 0); });
    m_reports.start();
}

MeterController::~MeterController()
{
    removeObserver();
}

void MeterController::removeObserver()
{
    if (m_observer != nullptr && m_service) {
        m_service->removeMeterObserver(m_observer.get());
    }
    m_observer.reset();
}

void MeterController::setMeterChannel(int channel, IModelService* service)
{
    m_channel.store(channel);
    if (service == nullptr) {
        return;
    }
    removeObserver();
    m_observer = std::make_unique<MeterObserver>(this);
    if (service != m_service.get()) {
        m_service = lx62::com::ComPtr<IModelService>(service);
    }
    m_service->addMeterObserver(m_observer.get());
}

int MeterController::thresholdCount(int number)
{
    const auto thresholds = table(number);
    return thresholds.empty() ? 0 : int(thresholds.size()) - 1;
}

int MeterController::segments(int number, uint16_t value, bool* failed)
{
    const auto T = table(number);
    if (failed != nullptr) {
        *failed = T.empty();
    }
    if (T.empty()) {
        return 0;
    }
    const int n = int(T.size()) - 1;
    int lo = 0;
    int hi = n;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (value < T[size_t(mid)]) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    if (value < T[size_t(hi)]) {
        return lo + (value >= T[size_t(lo)] ? 1 : 0);
    }
    return hi + 1;
}

HRESULT MeterController::postValues(const int32_t* values, uint32_t count)
{
    const int channel = m_channel.load();
    if (channel < 0 || channel >= kMeterChannelCount) {
        return S_OK;
    }
    // A short message does not carry this meter's pair: never read past its end.
    if (values == nullptr || count < uint32_t(2 * channel + 2)) {
        return S_OK;
    }
    QCoreApplication::postEvent(this, new MeterEvent(values[2 * channel], values[2 * channel + 1]));
    return S_OK;
}

void MeterController::customEvent(QEvent* event)
{
    if (event->type() != appEventType(kMeterEvent)) {
        QWidget::customEvent(event);
        return;
    }
    const auto* meter = static_cast<MeterEvent*>(event);
    m_reports.heard();
    showLevels(meter->level(), meter->peak());
}

void MeterController::showLevels(int32_t rawLevel, int32_t rawPeak)
{
    m_level = rawLevel;
    m_peak = rawPeak;
    const int level = segments(m_table, uint16_t(m_level));
    const int peak = segments(m_table, uint16_t(m_peak));
    if (level != m_levelSegments || peak != m_peakSegments) {
        const Frame before = frame(m_levelSegments, m_peakSegments);
        m_levelSegments = level;
        m_peakSegments = peak;
        ++m_repaintRequests;
        repaintChangedRows(before, frame(level, peak));
    }
}

bool MeterController::Frame::lit(int row) const
{
    return row >= levelTop || (row >= peakTop && row < peakTop + peakRows);
}

MeterController::Frame MeterController::frame(int levelSegments, int peakSegments) const
{
    const int H = height();
    const int n = thresholdCount(m_table);
    int A = levelSegments >= n + 1 ? H : 2 * levelSegments - 1;
    A = std::max(A, 0);
    int B = 0;
    int P = 0;
    if (peakSegments >= n + 1) {
        B = H;
        P = m_table == 2 ? 6 : 5;
    } else if (peakSegments > 0) {
        B = 2 * peakSegments - 1;
        P = peakSegments == 1 ? 1 : 2;
    }
    return Frame{H - A, H - B, P};
}

void MeterController::repaintChangedRows(const Frame& before, const Frame& after)
{
    const int H = height();
    int first = H;
    int last = -1;
    for (int row = 0; row < H; ++row) {
        if (before.lit(row) != after.lit(row)) {
            first = std::min(first, row);
            last = row;
        }
    }
    if (last < first) {
        return; // another peak inside the lit bar: the same picture
    }
    const QRect rows(0, first, width(), last - first + 1);
    m_ownDirty += rows;
    update(rows);
}

void MeterController::forgetBackdrop()
{
    if (!m_backdrop.isNull()) {
        // Until the new copy is taken Qt paints the widgets behind first again, this time too.
        m_backdrop = QPixmap();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_ownDirty += rect();
        update();
    }
    if (!m_backdropPending) {
        // Taken outside any paint: rendering the window while it paints would recurse.
        m_backdropPending = true;
        QMetaObject::invokeMethod(this, &MeterController::takeBackdrop, Qt::QueuedConnection);
    }
}

void MeterController::takeBackdrop()
{
    m_backdropPending = false;
    if (!isVisible()) {
        return; // taken when it shows
    }
    const qreal ratio = devicePixelRatio();
    QPixmap backdrop(size() * ratio);
    backdrop.setDevicePixelRatio(ratio);
    QWidget* top = window();
    if (top == this) {
        // A window of its own: its background, as Qt fills a window.
        QPainter(&backdrop).fillRect(rect(), palette().brush(backgroundRole()));
    } else {
        // Everything in the window under this rectangle, except this meter itself.
        backdrop.fill(Qt::transparent);
        m_paintingBackdrop = true;
        top->render(&backdrop, QPoint(), QRegion(QRect(mapTo(top, QPoint(0, 0)), size())),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_paintingBackdrop = false;
    }
    m_backdrop = backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void MeterController::paintEvent(QPaintEvent* event)
{
    if (m_paintingBackdrop) {
        return;
    }
    const bool onlyOwnRows = (event->region() - m_ownDirty).isEmpty();
    m_ownDirty = QRegion();
    if (!onlyOwnRows) {
        forgetBackdrop(); // shown, moved, or something behind repainted
    }
    const int H = height();
    const Frame lit = frame(m_levelSegments, m_peakSegments);
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.drawPixmap(0, 0, m_backdrop);
    }
    if (!m_back.isNull()) {
        painter.drawPixmap(0, 0, m_back);
    }
    if (lit.peakRows > 0) {
        painter.drawPixmap(QPoint(0, lit.peakTop), m_lit, QRect(0, lit.peakTop, m_lit.width(), lit.peakRows));
    }
    if (lit.levelTop < H) {
        painter.drawPixmap(QPoint(0, lit.levelTop), m_lit,
                           QRect(0, lit.levelTop, m_lit.width(), H - lit.levelTop));
    }
}
