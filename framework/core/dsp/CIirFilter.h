// IIR filter: a cascade of second-order sections followed by an optional first-order section,
// all in double precision.
#pragma once

#include <cstdint>
#include <vector>

// Used by one thread at a time, the thread of the effect code that owns it (the audio thread).
// process() never allocates; setOrder() allocates only when an order needs more sections than
// the filter ever held, so effect code sets its largest order before audio runs.
class CIirFilter
{
public:
    // Feedback coefficients carry the sign that is added: y = ... + a1*y1 + a2*y2.
    struct Coefficients
    {
        double b0 = 0.0;
        double b1 = 0.0;
        double b2 = 0.0;
        double a1 = 0.0;
        double a2 = 0.0;
    };
    struct State
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    CIirFilter();

    // Zeroed sections for the order; the first-order coefficients and states are left alone.
    // A negative order counts as 0.
    void setOrder(int32_t order);
    // Zeroes every coefficient and state.
    void reset();
    // Zeroes every state and keeps the coefficients.
    void clearState();

    // Butterworth high-pass with prewarped cutoff. With the filter's current order the states are
    // kept, so a running filter can be retuned; another order clears everything first.
    void designHighPass(int32_t order, double cutoff, double sampleRate);
    // Second-order low-pass with quality q.
    void designLowPass2(double cutoff, double q, double sampleRate);
    // One-pole low-pass: y = c*x + (1 - c)*y1.
    void setOnePole(double c);
    void designOnePole(double cutoff, double sampleRate);

    double process(double x);

    int32_t order() const { return order_; }
    // Number of second-order sections.
    int32_t sectionCount() const { return sections2_ / 2; }
    bool hasFirstOrderSection() const { return odd_ == 1; }
    const Coefficients& sectionCoefficients(int32_t section) const { return coefficients_[section]; }
    const State& sectionState(int32_t section) const { return states_[section]; }
    double firstOrderB0() const { return fb0_; }
    double firstOrderB1() const { return fb1_; }
    double firstOrderA1() const { return fa1_; }

protected:
    // Designs of the plug-ins' own (other Butterworth forms) write these directly.
    int32_t order_ = 0;
    int32_t sections2_ = 0; // twice the number of second-order sections
    int32_t odd_ = 0;       // 1 when the first-order section follows
    std::vector<Coefficients> coefficients_;
    std::vector<State> states_;
    double fb0_ = 0.0;
    double fb1_ = 0.0;
    double fa1_ = 0.0;
    double fx1_ = 0.0;
    double fy1_ = 0.0;
};
