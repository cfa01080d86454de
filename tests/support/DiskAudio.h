// DiskAudio: what SDL's disk audio driver wrote, for tests that run the real
// SDL device with SDL_AUDIODRIVER=disk. The device asks for 44100 Hz, signed
// 16-bit mono and lets SDL change none of it, so the file is exactly those
// samples, little-endian, without a header.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zins::testing {

inline constexpr double kDiskAudioRateHz = 44100.0;

inline std::vector<std::int16_t> readDiskAudio(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

}  // namespace zins::testing
