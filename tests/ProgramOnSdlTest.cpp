// The whole program on the real SDL device (dummy video, disk audio): the code
// users run, driven by SDL key events, shows pixel for pixel what the headless
// run of the same keys shows.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/replay/PngFile.h"
#include "app/replay/Replay.h"
#include "screen/io/Display.h"
#include "screen/device/sdl/SdlDevice.h"
#include "shell/StartUp.h"
#include "support/ScopedEnvironment.h"
#include "support/SdlEvents.h"

namespace zins {
namespace {

// Passes every call on to the SDL device but keeps it open when the program
// ends, so that the test can read the last frame back.
class KeepOpen final : public Device {
public:
    explicit KeepOpen(Device& inner) : inner_(inner) {}
    void present(const Frame& frame) override { inner_.present(frame); }
    std::optional<Key> nextKey() override { return inner_.nextKey(); }
    void waitForKey() override { inner_.waitForKey(); }
    std::int64_t tickCount() override { return inner_.tickCount(); }
    void waitUntilTick(std::int64_t tick) override { inner_.waitUntilTick(tick); }
    void queueTone(const Tone& tone) override { inner_.queueTone(tone); }
    std::size_t tonesPending() override { return inner_.tonesPending(); }
    void silenceTones() override { inner_.silenceTones(); }
    bool frameDue() override { return inner_.frameDue(); }
    void close() override { closed = true; }
    bool closed = false;

private:
    Device& inner_;
};

class ProgramOnSdl : public ::testing::Test {
protected:
    void SetUp() override {
        audioFile_ = ::testing::TempDir() + "zins-program-" + std::to_string(getpid()) + ".raw";
        environment_.set("SDL_VIDEODRIVER", "dummy");
        environment_.set("SDL_AUDIODRIVER", "disk");
        environment_.set("SDL_DISKAUDIOFILE", audioFile_);
        environment_.set("SDL_DISKAUDIODELAY", "0");
        std::string problem;
        device_ = SdlDevice::open(problem);
        ASSERT_TRUE(device_) << problem;
    }
    void TearDown() override {
        device_.reset();
        std::remove(audioFile_.c_str());
    }

    testing::ScopedEnvironment environment_;
    std::string audioFile_;
    std::unique_ptr<SdlDevice> device_;
};

TEST_F(ProgramOnSdl, ReturnTwiceEndsTheProgramShowingWhatTheHeadlessRunShows) {
    testing::pushReturn();
    testing::pushReturn();
    KeepOpen device(*device_);
    const ProgramEnd end = runProgram(device);
    EXPECT_EQ(end.reason, EndReason::Finished) << end.message;
    EXPECT_TRUE(device.closed);
    const std::vector<Rgb> shown = device_->readPresentedPixels();

    replay("{Enter}{Enter}");
    const std::vector<Rgb> expected = rgbOfFrame(currentFrame());
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += !(shown[i] == expected[i]);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(std::filesystem::file_size(audioFile_), 0u) << "the tones were played";
}

TEST_F(ProgramOnSdl, ClosingTheWindowEndsTheProgram) {
    testing::pushEvent(testing::quitEvent());
    KeepOpen device(*device_);
    EXPECT_EQ(runProgram(device).reason, EndReason::HostClosed);
}

}  // namespace
}  // namespace zins
