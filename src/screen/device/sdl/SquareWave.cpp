#include "screen/device/sdl/SquareWave.h"

#include <algorithm>
#include <cmath>

namespace zins {
namespace {

constexpr int kMinSampleRateHz = 8000;
constexpr int kMaxSampleRateHz = 192000;
// Longer than any tone the program can ask for (67,108,864 ticks of 32
// subticks); keeps subticks * rate * 10^4 well inside 64 bits.
constexpr std::int64_t kMaxDurationSubticks = std::int64_t{1} << 32;

// The polyBLEP correction of a unit step at phase 0, for a wave advancing dt
// cycles per sample: smooths the step over the sample before and after it.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// +1 for the first half of a cycle, -1 for the second, edges band-limited.
double bandLimitedSquare(double phase, double dt) {
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase, dt);
    double fallingPhase = phase + 0.5;
    if (fallingPhase >= 1.0) fallingPhase -= 1.0;
    value -= polyBlep(fallingPhase, dt);
    return value;
}

}  // namespace

std::int64_t toneSampleCount(std::int64_t durationSubticks, int sampleRateHz,
                             std::int64_t& carry) {
    const std::int64_t subticks = std::clamp<std::int64_t>(durationSubticks, 0, kMaxDurationSubticks);
    const std::int64_t scaled = subticks * sampleRateHz * 10000 + carry;
    carry = scaled % kSubtickSamplesDivisor;
    return scaled / kSubtickSamplesDivisor;
}

SquareWave::SquareWave(int sampleRateHz)
    : sampleRateHz_(std::clamp(sampleRateHz, kMinSampleRateHz, kMaxSampleRateHz)),
      fadeStep_(1.0 / (kFadeSeconds * sampleRateHz_)) {}

void SquareWave::queue(const Tone& tone) { queued_.push_back(tone); }

std::size_t SquareWave::pending() const { return queued_.size() + (sounding_ ? 1 : 0); }

bool SquareWave::silent() const { return pending() == 0 && gain_ == 0.0; }

void SquareWave::silence() {
    queued_.clear();
    sounding_.reset();
}

void SquareWave::startNextTone() {
    while (!sounding_ && !queued_.empty()) {
        const Tone tone = queued_.front();
        queued_.pop_front();
        const std::int64_t samples =
            toneSampleCount(tone.durationSubticks, sampleRateHz_, durationCarry_);
        if (samples == 0) continue;
        Sounding next{samples, std::nullopt};
        if (tone.timerDivisor >= 1) {
            const double step = double{kTimerClockHz} / tone.timerDivisor / sampleRateHz_;
            // Above a quarter of the rate the two band-limited edges of a cycle
            // would overlap; such pitches are inaudible on a speaker anyway.
            if (step < 0.25) next.phaseStep = step;
        }
        sounding_ = next;
    }
}

double SquareWave::nextSample() {
    if (!sounding_) startNextTone();
    const bool audible = sounding_ && sounding_->phaseStep;
    if (audible) phaseStep_ = *sounding_->phaseStep;

    gain_ = audible ? std::min(1.0, gain_ + fadeStep_) : std::max(0.0, gain_ - fadeStep_);
    double value = 0.0;
    if (gain_ > 0.0) {
        value = gain_ * bandLimitedSquare(phase_, phaseStep_);
        phase_ += phaseStep_;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }

    if (sounding_ && --sounding_->samplesLeft == 0) sounding_.reset();
    return value;
}

void SquareWave::render(std::span<std::int16_t> samples) {
    // Between tones the audio thread asks for silence all the time: zeros at
    // once instead of a sample at a time.
    if (silent()) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
        return;
    }
    for (std::int16_t& sample : samples) {
        const double value = std::clamp(nextSample(), -1.0, 1.0);
        sample = static_cast<std::int16_t>(std::lround(value * kPeak));
    }
}

void SquareWave::skip(std::int64_t sampleCount) {
    while (sampleCount > 0) {
        if (!sounding_) startNextTone();
        if (!sounding_) break;
        const std::int64_t taken = std::min(sampleCount, sounding_->samplesLeft);
        if (sounding_->phaseStep) {
            phaseStep_ = *sounding_->phaseStep;
            phase_ = std::fmod(phase_ + static_cast<double>(taken) * phaseStep_, 1.0);
        }
        sampleCount -= taken;
        sounding_->samplesLeft -= taken;
        if (sounding_->samplesLeft == 0) sounding_.reset();
    }
    // Nothing is heard, so the fade needs no samples of its own.
    gain_ = (sounding_ && sounding_->phaseStep) ? 1.0 : 0.0;
}

}  // namespace zins
