#include "plugins/guitaramp/dsp/AmpCabinet.h"

#include <algorithm>

namespace AmpDsp {
namespace {

// Section fields: mode, kindA, kindB, combine, freqA, gainA, qA, scaleA, freqB, gainB, scaleB.
constexpr EqSectionSpec kFlat = {0, 0, 0, 0, 1000.0f, 0.0f, 1.0f, 1.0f, 1000.0f, 0.0f, 1.0f};

constexpr CabinetRecord kNone = {-1.0f, 1.0f,   1.0f,   2.0f,   0.7f, kFlat,
                                 kFlat, 22.04f, 22.04f, 150.0f, 1.0f, 0.0f};
constexpr CabinetRecord kLead = {4331.6f,
                                 0.8f,
                                 1.0f,
                                 104.816f,
                                 2.0f,
                                 {0, 1, 2, 1, 482.544f, 0.0f, 1.0f, 1.0f, 1597.04f, 0.0f, 1.122f},
                                 {1, 1, 0, 1, 5632.48f, 0.0f, 2.0f, 0.447f, 1000.0f, 0.0f, 0.708f},
                                 12.7f,
                                 22.6f,
                                 150.367f,
                                 1.0f,
                                 0.8f};
constexpr CabinetRecord kCrunch = {5010.0f,
                                   1.6f,
                                   1.189f,
                                   72.0432f,
                                   5.5f,
                                   {0, 1, 2, 0, 4203.78f, 0.0f, 1.0f, 1.0f, 300.18f, 0.0f, 1.0f},
                                   {1, 5, 0, 0, 1199.04f, -6.0f, 1.5f, 1.0f, 1000.0f, 0.0f, 1.0f},
                                   14.4f,
                                   18.7f,
                                   150.113f,
                                   1.0f,
                                   -0.7f};
constexpr CabinetRecord kDrive = {5009.75f,
                                  0.47f,
                                  1.0f,
                                  107.946f,
                                  2.6f,
                                  {1, 1, 2, 1, 1302.21f, 0.0f, 0.4f, 0.282f, 999.75f, 0.501f, 1.122f},
                                  {1, 1, 0, 1, 5308.48f, 0.0f, 2.5f, 0.676f, 1000.0f, 0.0f, 0.603f},
                                  13.9f,
                                  24.8f,
                                  150.053f,
                                  1.0f,
                                  0.7f};
constexpr CabinetRecord kClean = {4207.98f,
                                  1.2f,
                                  1.1f,
                                  75.09f,
                                  2.5f,
                                  {0, 2, 4, 0, 120.09f, 1.0f, 1.0f, 1.0f, 1802.97f, 2.0f, 1.0f},
                                  {1, 5, 0, 0, 950.523f, -5.0f, 1.3f, 1.0f, 1000.0f, 0.0f, 1.0f},
                                  14.6f,
                                  22.6f,
                                  149.962f,
                                  1.0f,
                                  0.7f};

} // namespace

// Only records 1, 7, 11 and 15 are known; the models reach no other. The rest repeat the known
// record below them, so that every record is a working cabinet.
const CabinetRecord kCabinetRecords[kCabinetRecordCount] = {
    kNone,  kLead,  kLead,  kLead,  kLead,  kLead,  kLead,  kCrunch, kCrunch, kCrunch, kCrunch,
    kDrive, kDrive, kDrive, kDrive, kClean, kClean, kClean, kClean,  kClean,  kClean};

int32_t cabinetRecordIndex(int32_t selection, int32_t variant)
{
    selection = std::clamp(selection, 0, 10);
    if (selection == 0) {
        return 0;
    }
    return std::clamp(variant, 0, 1) + 2 * selection - 1;
}

void designCabinet(double fs, const CabinetRecord& record, int32_t resonanceAmount, CabinetBlock& block)
{
    block.delay1 = static_cast<int32_t>(record.delay1Ms * fs * 0.001 + 0.5);
    block.delay2 = static_cast<int32_t>(record.delay2Ms * fs * 0.001 + 0.5);
    if (record.lpfFreq <= 0.0f) {
        // A one-sample delay once the stage multiplies by 4.
        block.lowPass = BiquadCoefs{};
        block.lowPass.b1 = 0.25;
    } else {
        block.lowPass = designFilterByCode(7, fs, record.lpfFreq, 0.0, record.lpfQ, record.lpfGain, 2);
    }
    block.sectionA = designEqSection(fs, record.sectionA, 1.0, 2);
    block.sectionB = designEqSection(fs, record.sectionB, 1.0, 2);
    block.damp = 0.5 / record.resQ;
    block.resRate = onePoleCoef44k(fs, record.resFreq);
    block.reflRate = onePoleCoef44k(fs, record.reflFreq);
    block.direct = record.directGain * 0.5;
    setCabinetResonance(record, resonanceAmount, block);
}

void setCabinetResonance(const CabinetRecord& record, int32_t resonanceAmount, CabinetBlock& block)
{
    block.refl = resonanceAmount * record.reflAmount * 0.25;
}

double maxCabinetDelaySeconds()
{
    double longest = 0.0;
    for (const CabinetRecord& r : kCabinetRecords) {
        longest = std::max(
            {longest, static_cast<double>(std::max(r.delay1Ms, 0.0f)), static_cast<double>(r.delay2Ms)});
    }
    return std::max(longest * 0.001, 0.0);
}

} // namespace AmpDsp
