#pragma once
// Measures of a mono clip's spectrum for the sound tests: a radix-2 FFT, the
// share of the clip's energy above a frequency, its spectral centroid, and
// the loss of loudness through a second-order high-pass.
//
// The clip is zero-padded to a power of two and transformed whole, without a
// window: the synthesised sounds start and end at silence, so the clip is its
// own window, and by Parseval's theorem the bins' energies then add up to the
// samples' energy exactly. A bin counts as above a frequency when its centre
// is at or above it.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

// In-place FFT of a power-of-two sized buffer (iterative Cooley-Tukey).
inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Energy per frequency of a real clip, from 0 Hz to the Nyquist frequency.
struct Spectrum {
    double binHz = 0;
    std::vector<double> energy;  // one-sided: bins 1 .. n/2 - 1 hold both halves

    Spectrum(const std::vector<float>& samples, int sampleRate) {
        std::size_t n = 1;
        while (n < samples.size()) n <<= 1;
        std::vector<std::complex<double>> a(n);
        for (std::size_t i = 0; i < samples.size(); ++i) a[i] = samples[i];
        Fft(a);
        binHz = static_cast<double>(sampleRate) / static_cast<double>(n);
        energy.resize(n / 2 + 1);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            const double twice = (k == 0 || k == n / 2) ? 1.0 : 2.0;
            energy[k] = twice * std::norm(a[k % n]) / static_cast<double>(n);
        }
    }
    double Total() const {
        double sum = 0;
        for (double e : energy) sum += e;
        return sum;
    }
    // Share of the energy at or above `hz`, 0..1.
    double ShareAbove(double hz) const {
        double above = 0;
        for (std::size_t k = 0; k < energy.size(); ++k)
            if (static_cast<double>(k) * binHz >= hz) above += energy[k];
        const double total = Total();
        return total > 0 ? above / total : 0.0;
    }
    // Energy-weighted mean frequency, Hz.
    double Centroid() const {
        double weighted = 0;
        for (std::size_t k = 0; k < energy.size(); ++k)
            weighted += static_cast<double>(k) * binHz * energy[k];
        const double total = Total();
        return total > 0 ? weighted / total : 0.0;
    }
};

// Change of the clip's energy, in dB (negative: quieter), through a
// second-order high-pass at `cutoff` (the cookbook biquad, Butterworth at
// q = 0.7071), run in double precision over the clip and a tail of silence
// long enough for the filter's ringing to die out.
inline double HighPassLossDb(const std::vector<float>& samples, int sampleRate, double cutoff,
                             double q = std::numbers::sqrt2 / 2) {
    const double w = 2.0 * std::numbers::pi * cutoff / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, in = 0, out = 0;
    const std::size_t tail = static_cast<std::size_t>(sampleRate / 10);
    for (std::size_t i = 0; i < samples.size() + tail; ++i) {
        const double x = i < samples.size() ? samples[i] : 0.0;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        in += x * x;
        out += y * y;
    }
    return in > 0 ? 10.0 * std::log10(std::max(out, 1e-300) / in) : 0.0;
}
