// An LED-style level meter: it picks the level and peak of its meter channel out of each meter
// message of the device, turns them into lit segments through a fixed threshold table and paints
// the lit part of its image. It repaints only when a segment count changed, and then only the rows
// whose picture changed. A meter that gets no report for a while falls dark, as it does when the
// signal stops: a device that stops answering sends no meters, and its last levels are no longer true. It
// paints opaquely over a cached copy of what lies behind it, so a meter update never makes Qt refill the
// strips' backgrounds.
#pragma once

#include "interfaces/IMeterObserver.h"
#include "interfaces/IModelService.h"
#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/ReportWatch.h"
#include "platform/com/ComPtr.h"

#include <QEvent>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

class MeterEvent : public QEvent
{
public:
    MeterEvent(int32_t level, int32_t peak) : QEvent(appEventType(kMeterEvent)), m_level(level), m_peak(peak)
    {
    }

    int32_t level() const { return m_level; }
    int32_t peak() const { return m_peak; }

private:
    int32_t m_level;
    int32_t m_peak;
};

class MeterController;

// Registered with the model service; notify runs on the server's receive thread and only posts.
// Its life belongs to the controller, so it counts no references and answers no queries.
class MeterObserver : public IMeterObserver
{
public:
    explicit MeterObserver(MeterController* controller) : m_controller(controller) {}
    virtual ~MeterObserver() = default;
    MeterObserver(const MeterObserver&) = delete;
    MeterObserver& operator=(const MeterObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override;

private:
    MeterController* const m_controller;
};

// GUI thread only, except postValues (the observer's, on the server's thread).
class MeterController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMeterChannelCount = 10;
    static constexpr int32_t kLookupFailed = int32_t(0x80000000);

    MeterController(QWidget* parent, const QPoint& topLeft, const QString& litImage, const QString& backImage,
                    int table = 0);
    ~MeterController() override;

    // Registers with the service for the channel (0..5 inputs, 6/7 DAW, 8/9 master); a null
    // service only stores the channel.
    void setMeterChannel(int channel, IModelService* service);
    int meterChannel() const { return m_channel.load(); }

    // Lit segments for a value: thresholds reached (0..n), n + 1 from 32768 on; 0 with failed set
    // (when given) for a table other than 0..2.
    static int segments(int table, uint16_t value, bool* failed = nullptr);
    static int thresholdCount(int table);

    int levelSegments() const { return m_levelSegments; }
    int peakSegments() const { return m_peakSegments; }
    // Repaints asked for since construction: one per message that changed a segment count.
    int repaintRequests() const { return m_repaintRequests; }

    // From the observer: takes this channel's pair out of a message and posts it. Any thread.
    HRESULT postValues(const int32_t* values, uint32_t count);

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The lit rows of the picture for segment counts: the level bar [levelTop, H) and the peak
    // indicator [peakTop, peakTop + peakRows).
    struct Frame
    {
        int levelTop;
        int peakTop;
        int peakRows;
        bool lit(int row) const;
    };
    Frame frame(int levelSegments, int peakSegments) const;
    void showLevels(int32_t rawLevel, int32_t rawPeak);
    void repaintChangedRows(const Frame& before, const Frame& after);
    void forgetBackdrop();
    void takeBackdrop();
    void removeObserver();

    QPixmap m_lit;
    QPixmap m_back;
    // What the widgets behind paint under the meter. While it is held the meter paints opaquely;
    // any paint the meter did not ask for itself drops it and a new copy is taken.
    QPixmap m_backdrop;
    bool m_backdropPending = false;
    bool m_paintingBackdrop = false;
    // Rows this meter asked to repaint itself; any other paint may come from a change behind it.
    QRegion m_ownDirty;
    int m_table;
    std::atomic<int> m_channel{0};
    lx62::com::ComPtr<IModelService> m_service;
    std::unique_ptr<MeterObserver> m_observer;
    int32_t m_level = 0;
    int32_t m_peak = 0;
    int m_levelSegments = 0;
    int m_peakSegments = 0;
    int m_repaintRequests = 0;
    ReportWatch m_reports;
};
