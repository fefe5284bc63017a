#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/audio/clips.h"
#include "engine/core/log.h"

namespace engine::synth {
namespace {

constexpr double kRate = clips::kSampleRate;
constexpr double kTwoPi = 6.283185307179586476925;

using Buf = std::vector<float>;

// ---------------------------------------------------------------------------------------
// Building blocks

// A small deterministic noise source (xorshift32), seeded per clip so every clip has its
// own but repeatable grain.
class Noise {
  public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uni() { return (next() >> 8) * (1.0 / 16777216.0); } // [0, 1)
    double bip() { return uni() * 2.0 - 1.0; }                  // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uni(); }

  private:
    uint32_t s_;
};

uint32_t seedOf(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Biquad filter (the usual cookbook forms), transposed direct form II.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind k, double freq, double q) { set(k, freq, q); }
    void set(Kind k, double freq, double q) {
        freq = std::clamp(freq, 10.0, kRate * 0.45);
        double w = kTwoPi * freq / kRate, cs = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
        switch (k) {
        case Kind::LowPass:
            b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
            break;
        default:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break; // band pass, 0 dB at the centre
        }
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
    }
    double operator()(double x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A small mono room: four damped combs and two all-passes.
class Room {
  public:
    explicit Room(double feedback = 0.78, double damping = 0.3) : fb_(feedback), damp_(damping) {
        const int combLen[4] = {1116, 1188, 1277, 1356};
        const int apLen[2] = {556, 441};
        for (int i = 0; i < 4; ++i) comb_[i].assign(combLen[i], 0.f);
        for (int i = 0; i < 2; ++i) ap_[i].assign(apLen[i], 0.f);
    }
    double operator()(double x) {
        double out = 0;
        for (int i = 0; i < 4; ++i) {
            auto& line = comb_[i];
            float y = line[ci_[i]];
            lp_[i] = y * (1 - damp_) + lp_[i] * damp_;
            line[ci_[i]] = static_cast<float>(x + lp_[i] * fb_);
            if (++ci_[i] == line.size()) ci_[i] = 0;
            out += y;
        }
        out *= 0.25;
        for (int i = 0; i < 2; ++i) {
            auto& line = ap_[i];
            float b = line[ai_[i]];
            line[ai_[i]] = static_cast<float>(out + b * 0.5);
            if (++ai_[i] == line.size()) ai_[i] = 0;
            out = b - out;
        }
        return out;
    }

  private:
    std::array<std::vector<float>, 4> comb_;
    std::array<std::vector<float>, 2> ap_;
    std::array<std::size_t, 4> ci_{};
    std::array<std::size_t, 2> ai_{};
    std::array<double, 4> lp_{};
    double fb_, damp_;
};

int toIndex(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}
double sinPi(double x) {
    return std::sin(kTwoPi * 0.5 * x);
}

// Linear attack, then exponential decay with time constant tau.
double pluckEnv(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold at 1, linear release; 0 outside [0, attack + hold + release].
double arEnv(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    if (t < release) return 1 - t / release;
    return 0;
}

struct Partial {
    double ratio; // of the fundamental
    double gain;
    double tau; // decay time constant in seconds
};

// A struck or plucked note built from decaying partials, added into out from start on.
// Each partial runs as a rotating phasor with a multiplicative decay and stops once it has
// faded below hearing, so long tails cost nothing.
void addStruck(Buf& out, double start, double freq, double amp, std::initializer_list<Partial> partials,
               double attack = 0.002, double maxSeconds = 2.0) {
    const int i0 = std::max(0, toIndex(start));
    const int end = std::min<int>(static_cast<int>(out.size()), toIndex(start + maxSeconds));
    const int attackLen = std::max(1, toIndex(attack));
    for (const Partial& p : partials) {
        double f = freq * p.ratio;
        if (f >= kRate * 0.45) continue;
        const int i1 = std::min(end, i0 + attackLen + toIndex(p.tau * 9.3)); // e^-9.3 ≈ 1e-4
        const double w = kTwoPi * f / kRate, cw = std::cos(w), sw = std::sin(w);
        const double decay = std::exp(-1.0 / (p.tau * kRate));
        double t0 = i0 / kRate - start;
        double re = std::cos(kTwoPi * f * t0), im = std::sin(kTwoPi * f * t0);
        double env = 1, g = amp * p.gain;
        for (int i = i0; i < i1; ++i) {
            int k = i - i0;
            double e = k < attackLen ? double(k) / attackLen : (env *= decay);
            out[i] += static_cast<float>(g * e * im);
            double r = re * cw - im * sw;
            im = re * sw + im * cw;
            re = r;
        }
    }
}

// A held note with a harmonic spectrum (gain of harmonic n = 1 / n^tilt), attack, hold,
// release and a gentle vibrato.
void addHeld(Buf& out, double start, double freq, double amp, double hold, int harmonics, double tilt,
             double attack = 0.01, double release = 0.06, double vibratoHz = 0, double vibratoDepth = 0) {
    const int i0 = std::max(0, toIndex(start));
    const int i1 = std::min<int>(static_cast<int>(out.size()), toIndex(start + attack + hold + release) + 1);
    std::vector<double> gain;
    for (int n = 1; n <= harmonics && freq * n * (1 + vibratoDepth) < kRate * 0.45; ++n)
        gain.push_back(1.0 / std::pow(n, tilt));
    double phase = 0;
    // Without vibrato the fundamental runs as a rotating phasor (no sin or cos per sample).
    const double w = kTwoPi * freq / kRate, cw = std::cos(w), sw = std::sin(w);
    double re = 1, im = 0;
    for (int i = i0; i < i1; ++i) {
        double t = i / kRate - start;
        double s1, c1;
        if (vibratoDepth > 0) {
            double f = freq * (1 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t) * std::min(1.0, t / 0.15));
            phase += kTwoPi * f / kRate;
            s1 = std::sin(phase), c1 = std::cos(phase);
        } else {
            double r = re * cw - im * sw;
            im = re * sw + im * cw;
            re = r;
            s1 = im, c1 = re;
        }
        // sin(n·phase) by the recurrence sin(nx) = 2 cos(x) sin((n−1)x) − sin((n−2)x).
        double c2 = 2 * c1, s0 = 0, v = 0, sn = s1;
        for (std::size_t n = 0; n < gain.size(); ++n) {
            v += gain[n] * sn;
            double next = c2 * sn - s0;
            s0 = sn;
            sn = next;
        }
        out[i] += static_cast<float>(amp * arEnv(t, attack, hold, release) * v);
    }
}

// Frequency of a note by its distance in semitones from A4.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
// Named notes used by the tunes (semitones from A4).
enum : int {
    G3 = -14,
    A3 = -12,
    B3 = -10,
    C4 = -9,
    D4 = -7,
    E4 = -5,
    F4 = -4,
    Fs4 = -3,
    G4 = -2,
    A4 = 0,
    B4 = 2,
    C5 = 3,
    D5 = 5,
    E5 = 7,
    F5 = 8,
    Fs5 = 9,
    G5 = 10,
    A5 = 12,
    B5 = 14,
    C6 = 15,
    D6 = 17,
    E6 = 19
};

// Trims, fades and levels a finished clip: a short fade at both ends of a one-shot clip
// (no click when it starts or stops), then the peak scaled to the wanted level.
void finish(Buf& b, double peak, bool loop) {
    if (!loop) {
        int in = std::min<int>(static_cast<int>(b.size()), 32);
        for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
        int out = std::min<int>(static_cast<int>(b.size()), toIndex(0.012));
        for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
    }
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    if (p > 0) {
        float g = static_cast<float>(peak) / p;
        for (float& v : b) v = std::clamp(v * g, -1.f, 1.f);
    }
}

// ---------------------------------------------------------------------------------------
// The clips

// Band-passed noise whose centre glides from f0 to f1: the air of a moving ball.
void swish(Buf& b, Noise& rnd, double f0, double f1, double peakAt) {
    Biquad bp, body(Biquad::Kind::LowPass, 900, 0.7);
    double T = b.size() / kRate;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate, x = t / T;
        if (i % 32 == 0) bp.set(Biquad::Kind::BandPass, f0 * std::pow(f1 / f0, x), 1.4);
        double env = x < peakAt ? std::pow(x / peakAt, 1.6) : std::pow((1 - x) / (1 - peakAt), 2.2);
        double n = rnd.bip();
        b[i] = static_cast<float>(env * (bp(n) * 1.0 + body(n) * 0.25));
    }
}

void bounceTick(Buf& b, Noise& rnd) {
    Biquad hp(Biquad::Kind::HighPass, 2500, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double v = 0.8 * std::sin(kTwoPi * 1900 * t) * std::exp(-t / 0.012) +
                   0.35 * std::sin(kTwoPi * 3150 * t) * std::exp(-t / 0.006) +
                   0.5 * hp(rnd.bip()) * std::exp(-t / 0.0025);
        b[i] = static_cast<float>(v);
    }
}

void burst(Buf& b, Noise& rnd) {
    Biquad bp(Biquad::Kind::BandPass, 3200, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double f = 900 * std::pow(2.0, std::min(t / 0.025, 1.0)); // a quick upward chirp
        phase += kTwoPi * f / kRate;
        double v = std::sin(phase) * pluckEnv(t, 0.001, 0.03) + 0.9 * bp(rnd.bip()) * std::exp(-t / 0.005);
        b[i] = static_cast<float>(v);
    }
}

// A hollow plop: two bubble chirps rising in pitch over a soft thump.
void pops(Buf& b, Noise& rnd) {
    Biquad thump(Biquad::Kind::LowPass, 380, 0.9);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double f1 = 260 * std::pow(700.0 / 260.0, std::min(t / 0.09, 1.0));
        p1 += kTwoPi * f1 / kRate;
        double v = std::sin(p1) * pluckEnv(t, 0.003, 0.07);
        double t2 = t - 0.06;
        if (t2 > 0) {
            double f2 = 380 * std::pow(950.0 / 380.0, std::min(t2 / 0.07, 1.0));
            p2 += kTwoPi * f2 / kRate;
            v += 0.45 * std::sin(p2) * pluckEnv(t2, 0.003, 0.05);
        }
        v += 1.6 * thump(rnd.bip()) * std::exp(-t / 0.02);
        b[i] = static_cast<float>(v);
    }
}

// One bright mallet note per combo step, each higher than the last, with a softer note a
// fifth above chiming in after it; the higher steps sparkle a little more.
void comboNote(Buf& b, int step) {
    static constexpr int kSteps[clips::kComboSteps] = {C5, D5, E5, G5, A5, C6};
    double f = note(kSteps[step]);
    double shine = 0.15 + 0.05 * step;
    addStruck(b, 0.0, f, 1.0, {{1, 1.0, 0.28}, {2, 0.3, 0.12}, {4, shine, 0.04}}, 0.002, 0.7);
    addStruck(b, 0.075, f * 1.5, 0.45, {{1, 1.0, 0.22}, {2, 0.2, 0.08}}, 0.002, 0.7);
    if (step == clips::kComboSteps - 1)
        addStruck(b, 0.15, f * 2, 0.35, {{1, 1.0, 0.2}, {3, 0.15, 0.05}}, 0.002, 0.55);
}

void coins(Buf& b, Noise& rnd) {
    // Two quick square-ish notes (odd harmonics), then a few tiny clinks.
    auto square = [&](double start, double freq, double amp, double tau, double cut) {
        int i0 = toIndex(start), i1 = std::min<int>(static_cast<int>(b.size()), toIndex(start + cut));
        for (int i = i0; i < i1; ++i) {
            double t = i / kRate - start;
            double v = std::sin(kTwoPi * freq * t) + std::sin(kTwoPi * 3 * freq * t) / 3 +
                       std::sin(kTwoPi * 5 * freq * t) / 5;
            double tailFade = std::min(1.0, (start + cut - i / kRate) / 0.01);
            b[i] += static_cast<float>(amp * v * pluckEnv(t, 0.002, tau) * tailFade);
        }
    };
    square(0.0, note(B5), 0.5, 0.2, 0.075);
    square(0.075, note(E6), 0.5, 0.14, 0.47);
    for (int k = 0; k < 5; ++k) {
        double at = 0.09 + 0.05 * k + rnd.range(0, 0.02);
        addStruck(b, at, rnd.range(3200, 5200), 0.12, {{1, 1, 0.03}, {1.51, 0.5, 0.02}}, 0.001, 0.2);
    }
}

void alert(Buf& b) {
    addHeld(b, 0.00, note(A5), 0.5, 0.12, 3, 2.0, 0.012, 0.05, 6, 0.004);
    addHeld(b, 0.24, note(Fs5), 0.5, 0.2, 3, 2.0, 0.012, 0.07, 6, 0.004);
}

void click(Buf& b, Noise& rnd) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double v = std::sin(kTwoPi * 1400 * t) * std::exp(-t / 0.006) +
                   0.3 * std::sin(kTwoPi * 2800 * t) * std::exp(-t / 0.003) +
                   0.25 * rnd.bip() * std::exp(-t / 0.0008);
        b[i] = static_cast<float>(v);
    }
}

// Wood rubbing on wood: an irregular train of small slips ringing a few resonances.
void creak(Buf& b, Noise& rnd) {
    Biquad r1(Biquad::Kind::BandPass, 420, 8), r2(Biquad::Kind::BandPass, 1150, 10),
        r3(Biquad::Kind::BandPass, 2300, 6);
    double T = b.size() / kRate, next = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double x = 0;
        if (t >= next) {
            x = rnd.range(0.6, 1.0);
            double rate = 120 + 70 * std::sin(kTwoPi * 1.1 * t + 0.5) + rnd.range(-12, 12);
            next = t + 1.0 / rate;
        }
        double env = std::pow(sinPi(t / T), 0.7) * (0.7 + 0.3 * std::sin(kTwoPi * 3 * t));
        b[i] = static_cast<float>(env * (r1(x) * 1.0 + r2(x) * 0.7 + r3(x) * 0.35));
    }
}

// A springy "boing": up and back down with a fast wobble, over a small thump.
void bugKnock(Buf& b) {
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double f = t < 0.06 ? 520 * std::pow(1100.0 / 520.0, t / 0.06)
                            : 1100 * std::pow(700.0 / 1100.0, std::min((t - 0.06) / 0.22, 1.0));
        f *= 1 + 0.04 * std::sin(kTwoPi * 18 * t);
        phase += kTwoPi * f / kRate;
        double v = (std::sin(phase) + 0.2 * std::sin(2 * phase)) * pluckEnv(t, 0.004, 0.1) +
                   0.6 * std::sin(kTwoPi * 120 * t) * std::exp(-t / 0.03);
        b[i] = static_cast<float>(v);
    }
}

// A rising whistle with a few sparkles: the critter takes off.
void bugLeaves(Buf& b, Noise& rnd) {
    double phase = 0, T = b.size() / kRate;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double f =
            600 * std::pow(2000.0 / 600.0, std::min(t / 0.7, 1.0)) * (1 + 0.03 * std::sin(kTwoPi * 7 * t));
        phase += kTwoPi * f / kRate;
        double env = std::min(1.0, t / 0.04) * std::max(0.0, 1 - std::pow(t / T, 3));
        b[i] = static_cast<float>(env * (std::sin(phase) + 0.15 * std::sin(2 * phase)) * 0.6);
    }
    for (int k = 0; k < 5; ++k)
        addStruck(b, 0.15 + 0.12 * k + rnd.range(0, 0.04), rnd.range(2500, 5000), 0.15, {{1, 1, 0.04}}, 0.001,
                  0.2);
}

void applyRoom(Buf& b, double wet, double feedback = 0.78) {
    Room room(feedback);
    for (float& v : b) v = static_cast<float>(v + wet * room(v));
}

// A short fanfare: a rising arpeggio that lands on a ringing major chord.
void winJingle(Buf& b) {
    struct N {
        double at, len;
        int pitch;
    };
    const N lead[] = {{0.00, 0.10, G4}, {0.12, 0.10, C5}, {0.24, 0.10, E5},
                      {0.36, 0.16, G5}, {0.56, 0.08, E5}, {0.66, 0.85, C6}};
    for (const N& n : lead) addHeld(b, n.at, note(n.pitch), 0.22, n.len, 8, 1.3, 0.008, 0.08, 5.5, 0.006);
    for (int p : {C5, E5, G5, C6})
        addStruck(b, 0.66, note(p), 0.22, {{1, 1, 0.6}, {2, 0.3, 0.25}, {3, 0.1, 0.1}}, 0.004, 1.34);
    addStruck(b, 0.66, note(C4), 0.35, {{1, 1, 0.5}, {2, 0.4, 0.2}}, 0.004, 1.34);
    applyRoom(b, 0.25);
}

// Many hands: claps of filtered noise, thick at first and thinning out.
void applause(Buf& b, Noise& rnd) {
    double T = b.size() / kRate;
    auto density = [&](double t) { // claps per second
        if (t < 0.25) return 80 * t / 0.25;
        if (t < 1.2) return 80.0;
        return std::max(0.0, 80 * (1 - (t - 1.2) / (T - 0.3 - 1.2)));
    };
    for (double t = 0; t < T - 0.1;) {
        double d = density(t);
        t += d > 1 ? rnd.range(0.2, 1.8) / d : 0.05;
        if (d <= 1) continue;
        Biquad bp(Biquad::Kind::BandPass, rnd.range(900, 2400), 1.5);
        double tau = rnd.range(0.006, 0.014), amp = rnd.range(0.3, 1.0);
        int i0 = toIndex(t), i1 = std::min<int>(static_cast<int>(b.size()), i0 + toIndex(0.08));
        for (int i = i0; i < i1; ++i) {
            double u = (i - i0) / kRate;
            b[i] += static_cast<float>(amp * bp(rnd.bip()) * pluckEnv(u, 0.002, tau));
        }
    }
    applyRoom(b, 0.35);
}

// "Wah wah wah waaah": a muted horn falling by semitones, the last note wobbling.
void outOfMoves(Buf& b) {
    struct N {
        double at, len;
        int pitch;
    };
    const N notes[] = {{0.0, 0.3, G4}, {0.4, 0.3, Fs4}, {0.8, 0.3, F4}, {1.2, 0.55, E4}};
    Buf dry(b.size(), 0.f);
    for (const N& n : notes) {
        bool last = &n == &notes[3];
        Buf voice(b.size(), 0.f);
        addHeld(voice, n.at, note(n.pitch), 0.3, n.len, 10, 1.0, 0.03, 0.1, last ? 5 : 0, last ? 0.02 : 0);
        // The mute opens and closes over each note.
        Biquad lp;
        int i0 = toIndex(n.at), i1 = std::min<int>(static_cast<int>(b.size()), toIndex(n.at + n.len + 0.15));
        for (int i = i0; i < i1; ++i) {
            double x = (i - i0) / kRate / (n.len + 0.13);
            if ((i - i0) % 32 == 0) lp.set(Biquad::Kind::LowPass, 400 + 1300 * sinPi(std::min(x, 1.0)), 2.0);
            dry[i] += static_cast<float>(lp(voice[i]));
        }
    }
    b = std::move(dry);
    applyRoom(b, 0.2);
}

// The background loop: 8 bars of 4/4 at 120 beats a minute over C, Am, F, G, C, Am, Dm, G.
// Bass, a plucked arpeggio, a soft pad, a bell tune in the second half, a light shaker and
// kick. Everything that rings past the end is folded back onto the start, so the loop
// repeats without a seam.
void music(Buf& b, Noise& rnd) {
    const double beat = 0.5, bar = 4 * beat;
    const std::size_t loopLen = b.size();
    Buf m(loopLen + toIndex(2.5), 0.f);
    // Chord tones (semitones from A4) and the bass note.
    struct Chord {
        int tones[3];
        int bass;
    };
    const Chord chords[8] = {{{C4, E4, G4}, C4 - 12},           {{A3, C4, E4}, A3 - 12},
                             {{F4 - 12, A3, C4}, F4 - 24},      {{G3, B3, D4}, G3 - 12},
                             {{C4, E4, G4}, C4 - 12},           {{A3, C4, E4}, A3 - 12},
                             {{D4 - 12, F4 - 12, A3}, D4 - 12}, {{G3, B3, D4}, G3 - 12}};
    static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 1}; // 3 = root an octave up
    for (int k = 0; k < 8; ++k) {
        double t0 = k * bar;
        const Chord& c = chords[k];
        // Bass: beats 1 and 3, a short pickup before the next bar.
        for (double at : {0.0, 2 * beat})
            addStruck(m, t0 + at, note(c.bass), 0.34, {{1, 1, 0.3}, {2, 0.35, 0.12}}, 0.006, 1.2);
        addStruck(m, t0 + 3.5 * beat, note(c.bass + 7), 0.2, {{1, 1, 0.15}, {2, 0.3, 0.08}}, 0.006, 0.5);
        // Arpeggio in eighths, an octave above the chord.
        for (int e = 0; e < 8; ++e) {
            int idx = kArp[e];
            int p = (idx == 3 ? c.tones[0] + 12 : c.tones[idx]) + 12;
            addStruck(m, t0 + e * beat / 2, note(p), 0.12, {{1, 1, 0.2}, {2, 0.25, 0.08}, {3, 0.1, 0.04}},
                      0.003, 0.9);
        }
        // Pad: the chord held through the bar, two slightly detuned voices per tone.
        for (int tone : c.tones)
            for (double detune : {0.9985, 1.0015})
                addHeld(m, t0, note(tone) * detune, 0.035, bar - 0.3, 2, 2.0, 0.3, 0.35);
        // Kick on 1 and 3, shaker on every off-beat eighth.
        for (double at : {0.0, 2 * beat}) {
            int i0 = toIndex(t0 + at);
            double ph = 0;
            for (int i = i0; i < i0 + toIndex(0.25); ++i) {
                double u = (i - i0) / kRate;
                ph += kTwoPi * (50 + 60 * std::exp(-u / 0.03)) / kRate;
                m[i] += static_cast<float>(0.3 * std::sin(ph) * pluckEnv(u, 0.002, 0.08));
            }
        }
        Biquad hp(Biquad::Kind::HighPass, 7000, 0.7);
        for (int e = 1; e < 8; e += 2) {
            int i0 = toIndex(t0 + e * beat / 2);
            for (int i = i0; i < i0 + toIndex(0.08); ++i) {
                double u = (i - i0) / kRate;
                m[i] += static_cast<float>(0.07 * hp(rnd.bip()) * pluckEnv(u, 0.004, 0.022));
            }
        }
    }
    // The tune of the second half, in quarters (0 = rest).
    const int tune[16][2] = {{E5, 1}, {G5, 1}, {C6, 1}, {G5, 1}, {A5, 2}, {E5, 1}, {C5, 1},
                             {F5, 1}, {A5, 1}, {G5, 1}, {F5, 1}, {D5, 2}, {G5, 1}, {B4, 1}};
    double at = 4 * bar;
    for (const auto& n : tune) {
        if (n[1] == 0) break;
        addStruck(m, at, note(n[0]), 0.16, {{1, 1, 0.5}, {2, 0.25, 0.2}, {3, 0.08, 0.08}}, 0.003, 1.5);
        at += n[1] * beat;
    }
    applyRoom(m, 0.18, 0.75);
    for (std::size_t i = 0; i < loopLen; ++i) b[i] = m[i];
    for (std::size_t i = loopLen; i < m.size(); ++i) b[(i - loopLen) % loopLen] += m[i];
}

struct Recipe {
    std::string name;
    double peak;
    std::function<void(Buf&, Noise&)> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> r = [] {
        std::vector<Recipe> v{
            {"swish_0", 0.55, [](Buf& b, Noise& n) { swish(b, n, 500, 3200, 0.55); }},
            {"swish_1", 0.5, [](Buf& b, Noise& n) { swish(b, n, 2800, 450, 0.35); }},
            {"bounce", 0.5, bounceTick},
            {"burst", 0.6, burst},
            {"pops", 0.7, pops},
            {"coins", 0.6, coins},
            {"alert", 0.4, [](Buf& b, Noise&) { alert(b); }},
            {"click", 0.45, click},
            {"creak", 0.55, creak},
            {"bug", 0.6, [](Buf& b, Noise&) { bugKnock(b); }},
            {"bugDissapier", 0.42, bugLeaves},
            {"winSound", 0.7, [](Buf& b, Noise&) { winJingle(b); }},
            {"aplauds", 0.6, applause},
            {"OutOfMoves", 0.6, [](Buf& b, Noise&) { outOfMoves(b); }},
            {"music", 0.4, music},
        };
        for (int s = 0; s < clips::kComboSteps; ++s)
            v.push_back({clips::combo(s), 0.6, [s](Buf& b, Noise&) { comboNote(b, s); }});
        return v;
    }();
    return r;
}

} // namespace

std::vector<float> render(std::string_view name) {
    const ClipInfo* info = clips::find(name);
    if (!info) {
        Log::warn("no sound clip named \"{}\"", name);
        return {};
    }
    for (const Recipe& r : recipes()) {
        if (r.name != name) continue;
        Buf b(clips::sampleCount(name), 0.f);
        Noise rnd(seedOf(name));
        r.make(b, rnd);
        finish(b, r.peak, info->loop);
        return b;
    }
    Log::error("sound clip \"{}\" has no recipe", name);
    return {};
}

std::vector<int16_t> toPcm16(std::span<const float> samples) {
    std::vector<int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
        out[i] = static_cast<int16_t>(std::lround(v * 32767.f));
    }
    return out;
}

std::vector<uint8_t> encodeWav(std::span<const int16_t> pcm, int sampleRate, int channels) {
    const uint16_t frameBytes = static_cast<uint16_t>(2 * channels);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<uint8_t> w(44 + dataBytes);
    std::size_t at = 0;
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) w[at++] = static_cast<uint8_t>(s[i]);
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        w[at++] = static_cast<uint8_t>(v);
        w[at++] = static_cast<uint8_t>(v >> 8);
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * frameBytes); // bytes per second
    u16(frameBytes);                                     // bytes per sample frame
    u16(16);                                             // bits per sample
    tag("data");
    u32(dataBytes);
    for (int16_t v : pcm) u16(static_cast<uint16_t>(v));
    return w;
}

Level measure(std::span<const float> samples) {
    Level l;
    double sum = 0;
    for (float v : samples) {
        l.peak = std::max(l.peak, std::fabs(v));
        sum += double(v) * v;
    }
    if (!samples.empty()) l.rms = static_cast<float>(std::sqrt(sum / samples.size()));
    return l;
}

} // namespace engine::synth
