// IIR filter with the designs the reverb and the amps add to the shared filter: Butterworth
// low-pass of any order, first-order shelves and high-pass, and the cascade's magnitude response.
#pragma once

#include "framework/core/dsp/CIirFilter.h"

// Threads as CIirFilter: one thread at a time. A design with another order re-allocates the
// sections (and clears everything), so effect code designs before audio runs; a design with the
// filter's current order rewrites the coefficients and keeps the states.
class CIirFilterEx : public CIirFilter
{
public:
    // Bilinear Butterworth low-pass of the given order, cutoff prewarped.
    void designButterworthLowPass(int32_t order, double cutoff, double sampleRate);
    // First-order shelves in one second-order section (b2 = a2 = 0): the low shelf has the gain at
    // 0 Hz, the high shelf at half the sample rate.
    void designFirstOrderLowShelf(double cutoff, double gainDb, double sampleRate);
    void designFirstOrderHighShelf(double cutoff, double gainDb, double sampleRate);
    // First-order high-pass y = v*(x - x1) + v*y1 with v = 1 - k/2.
    void setFirstOrderHighPass(double k);
    void designOnePoleHighPass(double cutoff, double sampleRate);

    // 10*log10(|H|^2) of the whole cascade at the frequency; -100 when |H|^2 is 0.
    double magnitudeDb(double frequency, double sampleRate) const;

private:
    // Re-allocates and clears only when the order differs.
    void useOrder(int32_t order);
};
