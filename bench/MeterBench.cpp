// GUI-thread cost of the mixer window's level meters at the device's meter rate (one message of
// 20 values every 50 ms). All ten meters sit in one shown window; each iteration hands one message
// to the meter observers (as the receive thread does), then lets the GUI thread deliver the events
// and paint. Counters: core_percent = GUI-thread time per message x 20 messages per second
// (target: under 2 % of one core); repainted_per_message = meters that asked for a repaint.
#include "mixer/app/binding/MeterController.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

static void loadArtwork()
{
    Q_INIT_RESOURCE(mixer_app_images);
}

namespace {

constexpr double kMessagesPerSecond = 20.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Music-like levels: each channel swings slowly at its own rate; still channels stay still.
std::array<int32_t, 20> message(int64_t step, bool moving)
{
    std::array<int32_t, 20> values{};
    for (int channel = 0; channel < 10; ++channel) {
        const double phase = moving ? double(step) * (0.05 + 0.013 * channel) : 0.0;
        const auto level = int32_t(5000 + 3000 * std::sin(phase + channel));
        values[size_t(2 * channel)] = level;
        values[size_t(2 * channel + 1)] = level + 200;
    }
    return values;
}

void meters(benchmark::State& state, bool moving)
{
    loadArtwork();
    auto fake = lx62::com::make<lx62::testsupport::FakeParmlink>();
    QWidget window;
    window.resize(481, 501);
    std::vector<std::unique_ptr<MeterController>> all;
    for (int channel = 0; channel < MeterController::kMeterChannelCount; ++channel) {
        all.push_back(std::make_unique<MeterController>(&window, QPoint(20 + 45 * channel, 300),
                                                        QStringLiteral(":/images/lx_38_meter_led_on.png"),
                                                        QString()));
        all.back()->setMeterChannel(channel, fake.get());
    }
    window.show();
    QCoreApplication::processEvents();

    int64_t step = 0;
    double guiSeconds = 0.0;
    int64_t repaints = 0;
    for (auto _ : state) {
        const auto values = message(step++, moving);
        fake->sendMeters(std::vector<int32_t>(values.begin(), values.end()));
        int before = 0;
        for (const auto& meter : all) {
            before += meter->repaintRequests();
        }
        const double start = threadSeconds();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(); // the paint
        guiSeconds += threadSeconds() - start;
        int after = 0;
        for (const auto& meter : all) {
            after += meter->repaintRequests();
        }
        repaints += after - before;
    }
    const double perMessage = guiSeconds / double(state.iterations());
    state.counters["core_percent"] = perMessage * kMessagesPerSecond * 100.0;
    state.counters["repainted_per_message"] = double(repaints) / double(state.iterations());
    for (auto& meter : all) {
        meter.reset();
    }
}

void BM_MetersMoving(benchmark::State& state)
{
    meters(state, true);
}
void BM_MetersStill(benchmark::State& state)
{
    meters(state, false);
}

} // namespace

BENCHMARK(BM_MetersMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetersStill)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
