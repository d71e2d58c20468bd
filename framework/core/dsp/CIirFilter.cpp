#include "framework/core/dsp/CIirFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CIirFilter::CIirFilter()
{
    setOrder(2);
}

void CIirFilter::setOrder(int32_t order)
{
    order_ = std::max(order, 0);
    sections2_ = order_ / 2 * 2;
    odd_ = order_ - sections2_;
    const size_t sections = static_cast<size_t>(sections2_ / 2);
    coefficients_.assign(sections, Coefficients{});
    states_.assign(sections, State{});
}

void CIirFilter::reset()
{
    std::fill(coefficients_.begin(), coefficients_.end(), Coefficients{});
    clearState();
    fb0_ = 0.0;
    fb1_ = 0.0;
    fa1_ = 0.0;
}

void CIirFilter::clearState()
{
    std::fill(states_.begin(), states_.end(), State{});
    fx1_ = 0.0;
    fy1_ = 0.0;
}

void CIirFilter::designHighPass(int32_t order, double cutoff, double sampleRate)
{
    order = std::max(order, 0);
    if (order != order_) {
        setOrder(order);
        reset();
    }
    const double k = std::tan(std::numbers::pi * cutoff / sampleRate);
    const double k2 = k * k;
    const int32_t sections = order / 2;
    for (int32_t i = 0; i < sections; ++i) {
        const double angle = static_cast<double>(order + 1 + 2 * i) * std::numbers::pi / (2.0 * order);
        const double a = -2.0 * std::cos(angle) * k;
        const double c = 1.0 + a + k2;
        Coefficients& s = coefficients_[static_cast<size_t>(i)];
        s.b0 = 1.0 / c;
        s.b1 = -2.0 / c;
        s.b2 = 1.0 / c;
        s.a1 = 2.0 * (1.0 - k2) / c;
        s.a2 = -(1.0 - a + k2) / c;
    }
    if (odd_ == 1) {
        fb0_ = 1.0 / (1.0 + k);
        fb1_ = -1.0 / (1.0 + k);
        fa1_ = (1.0 - k) / (1.0 + k);
    }
}

void CIirFilter::designLowPass2(double cutoff, double q, double sampleRate)
{
    if (order_ != 2) {
        setOrder(2);
        reset();
    }
    const double k = std::tan(std::numbers::pi * cutoff / sampleRate);
    const double k2 = k * k;
    const double e = k / q + 1.0 + k2;
    Coefficients& s = coefficients_[0];
    s.b0 = k2 / e;
    s.b1 = 2.0 * k2 / e;
    s.b2 = k2 / e;
    s.a1 = 2.0 * (1.0 - k2) / e;
    s.a2 = -(1.0 - k / q + k2) / e;
}

void CIirFilter::setOnePole(double c)
{
    if (order_ != 1) {
        setOrder(1);
        reset();
    }
    fb0_ = c;
    fb1_ = 0.0;
    fa1_ = 1.0 - c;
}

void CIirFilter::designOnePole(double cutoff, double sampleRate)
{
    setOnePole(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate));
}

double CIirFilter::process(double x)
{
    double y = x;
    const size_t sections = coefficients_.size();
    for (size_t i = 0; i < sections; ++i) {
        const Coefficients& c = coefficients_[i];
        State& s = states_[i];
        y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 + c.a1 * s.y1 + c.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        x = y;
    }
    if (odd_ == 1) {
        y = fb0_ * x + fb1_ * fx1_ + fa1_ * fy1_;
        fx1_ = x;
        fy1_ = y;
    }
    return y;
}
