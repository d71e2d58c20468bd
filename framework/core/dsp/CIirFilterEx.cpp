#include "framework/core/dsp/CIirFilterEx.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

void CIirFilterEx::useOrder(int32_t order)
{
    order = std::max(order, 0);
    if (order != order_) {
        setOrder(order);
        reset();
    }
}

void CIirFilterEx::designButterworthLowPass(int32_t order, double cutoff, double sampleRate)
{
    useOrder(order);
    const int32_t n = order_;
    const double k = std::tan(std::numbers::pi * cutoff / sampleRate);
    const double beta = k * k;
    for (int32_t i = 0; i < n / 2; ++i) {
        const double theta = static_cast<double>(n + 1 + 2 * i) * std::numbers::pi / (2.0 * n);
        const double alpha = -2.0 * std::cos(theta) * k;
        const double c = 1.0 + alpha + beta;
        Coefficients& s = coefficients_[static_cast<size_t>(i)];
        s.b0 = beta / c;
        s.b1 = 2.0 * beta / c;
        s.b2 = beta / c;
        s.a1 = 2.0 * (1.0 - beta) / c;
        s.a2 = -(1.0 - alpha + beta) / c;
    }
    if (odd_ == 1) {
        fb0_ = k / (1.0 + k);
        fb1_ = k / (1.0 + k);
        fa1_ = (1.0 - k) / (1.0 + k);
    }
}

void CIirFilterEx::designFirstOrderLowShelf(double cutoff, double gainDb, double sampleRate)
{
    useOrder(2);
    const double k = std::tan(std::numbers::pi * cutoff / sampleRate);
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double e = g * k;
    Coefficients& s = coefficients_[0];
    if (gainDb >= 0.0) {
        s.b0 = (1.0 + e) / (1.0 + k);
        s.b1 = -(1.0 - e) / (1.0 + k);
        s.a1 = (1.0 - k) / (1.0 + k);
    } else {
        s.b0 = (1.0 + k) / (1.0 + e);
        s.b1 = -(1.0 - k) / (1.0 + e);
        s.a1 = (1.0 - e) / (1.0 + e);
    }
    s.b2 = 0.0;
    s.a2 = 0.0;
}

void CIirFilterEx::designFirstOrderHighShelf(double cutoff, double gainDb, double sampleRate)
{
    useOrder(2);
    const double k = std::tan(std::numbers::pi * cutoff / sampleRate);
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double e = g * k;
    Coefficients& s = coefficients_[0];
    if (gainDb >= 0.0) {
        s.b0 = g * (1.0 + k) / (1.0 + e);
        s.b1 = -g * (1.0 - k) / (1.0 + e);
        s.a1 = (1.0 - e) / (1.0 + e);
    } else {
        s.b0 = (1.0 + e) / (g * (1.0 + k));
        s.b1 = -(1.0 - e) / (g * (1.0 + k));
        s.a1 = (1.0 - k) / (1.0 + k);
    }
    s.b2 = 0.0;
    s.a2 = 0.0;
}

void CIirFilterEx::setFirstOrderHighPass(double k)
{
    useOrder(1);
    const double v = 1.0 - k / 2.0;
    fb0_ = v;
    fb1_ = -v;
    fa1_ = v;
}

void CIirFilterEx::designOnePoleHighPass(double cutoff, double sampleRate)
{
    setFirstOrderHighPass(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate));
}

double CIirFilterEx::magnitudeDb(double frequency, double sampleRate) const
{
    using Complex = std::complex<double>;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const Complex z1(std::cos(w), -std::sin(w)); // z^-1
    const Complex z2 = z1 * z1;
    Complex h = 1.0;
    for (const Coefficients& c : coefficients_) {
        h *= (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 - c.a1 * z1 - c.a2 * z2);
    }
    if (odd_ == 1) {
        h *= (fb0_ + fb1_ * z1) / (1.0 - fa1_ * z1);
    }
    const double power = std::norm(h);
    // Also catches a NaN response from an unstable or unset design.
    if (!(power > 0.0)) {
        return -100.0;
    }
    return 10.0 * std::log10(power);
}
