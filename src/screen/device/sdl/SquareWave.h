// SquareWave: the tone player's synthesis, as samples.
//
// Owns the queue of tones and turns it into 16-bit mono samples: each tone a
// square wave of 1,193,182 / timerDivisor Hz for durationSubticks 1/32 clock
// ticks, then zeros. Pure and single-threaded: it calls no audio library and
// takes no lock; the device that owns it serialises the calls.
//
// What keeps the sound clean:
// - durations are counted in whole samples with the fraction carried to the
//   next tone (exact integer arithmetic), so a melody never drifts;
// - the phase runs on across tone changes, so a new pitch starts where the old
//   one stood;
// - the edges are band-limited (polyBLEP: each edge is spread over the two
//   samples around it), so high notes do not alias into a whine;
// - the wave fades in and out over two milliseconds when sound starts from or
//   falls back into silence, so there is no click;
// - the peak is a quarter of full scale, and silence is exact zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "screen/device/Device.h"

namespace zins {

// The number of whole samples a tone of durationSubticks lasts at
// sampleRateHz, with the fraction of a sample carried in and out (carry is in
// units of 1 / kSubtickSamplesDivisor of a sample). Exact: no drift however
// many tones follow one another.
inline constexpr std::int64_t kSubtickSamplesDivisor = kSubticksPerTick * kTicksPer10000Seconds;
std::int64_t toneSampleCount(std::int64_t durationSubticks, int sampleRateHz,
                             std::int64_t& carry);

class SquareWave {
public:
    static constexpr std::int16_t kPeak = 8192;  // a quarter of full scale
    static constexpr double kFadeSeconds = 0.002;

    // sampleRateHz is clamped to 8000..192000.
    explicit SquareWave(int sampleRateHz);

    int sampleRateHz() const { return sampleRateHz_; }

    // Appends a tone. Tones of zero length are skipped when their turn comes;
    // pitches at or above a quarter of the sample rate (and divisors below 1)
    // sound as silence of the tone's length.
    void queue(const Tone& tone);
    // Tones queued and not yet finished, the one sounding included.
    std::size_t pending() const;
    // Nothing pending and the fade-out finished: the output is zeros.
    bool silent() const;
    // Drops every tone; the output fades to zero within kFadeSeconds.
    void silence();

    // Fills the buffer with the next samples.
    void render(std::span<std::int16_t> samples);
    // Lets sampleCount samples pass without producing them (for a player that
    // has no audio output and follows the clock instead).
    void skip(std::int64_t sampleCount);

private:
    struct Sounding {
        std::int64_t samplesLeft = 0;
        std::optional<double> phaseStep;  // cycles per sample; none: silent tone
    };

    void startNextTone();
    double nextSample();

    int sampleRateHz_;
    double fadeStep_;
    std::deque<Tone> queued_;
    std::optional<Sounding> sounding_;
    std::int64_t durationCarry_ = 0;
    double phase_ = 0.0;      // 0..1, 0 is a rising edge, 0.5 a falling one
    double phaseStep_ = 0.0;  // of the latest audible tone, kept for the fade-out
    double gain_ = 0.0;       // 0..1, the fade envelope
};

}  // namespace zins
