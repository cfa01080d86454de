// The real SDL device, headless: SDL's dummy video driver (software renderer)
// and its disk audio driver, which writes the raw samples to a file as fast as
// the player produces them.
#include "screen/device/sdl/SdlDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program/ProgramEnd.h"
#include "screen/device/sdl/WindowScreen.h"
#include "support/DiskAudio.h"
#include "support/ScopedEnvironment.h"
#include "support/SdlEvents.h"

namespace zins {
namespace {

using testing::ScopedEnvironment;

constexpr int kDivisor440Hz = 2711;
constexpr std::int64_t kSubticksPerSecond = 583;  // 18.2065 * 32, rounded

class SdlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        audioFile_ = ::testing::TempDir() + "zins-" + test->name() + "-" + std::to_string(getpid()) + ".raw";
        environment_.set("SDL_VIDEODRIVER", "dummy");
        environment_.set("SDL_AUDIODRIVER", "disk");
        environment_.set("SDL_DISKAUDIOFILE", audioFile_);
        environment_.set("SDL_DISKAUDIODELAY", "0");
    }
    void TearDown() override {
        device_.reset();
        std::remove(audioFile_.c_str());
    }

    SdlDevice& openDevice() {
        std::string problem;
        device_ = SdlDevice::open(problem);
        if (!device_) ADD_FAILURE() << problem;
        return *device_;
    }

    // Waits tick by tick until the player has played every tone; false if it
    // does not within a minute.
    static bool waitForTones(SdlDevice& device) {
        for (int tick = 0; tick < 60 * 18 && device.tonesPending() > 0; ++tick)
            device.waitUntilTick(device.tickCount() + 1);
        return device.tonesPending() == 0;
    }

    std::vector<std::int16_t> recordedSamples() const { return testing::readDiskAudio(audioFile_); }

    ScopedEnvironment environment_;
    std::string audioFile_;
    std::unique_ptr<SdlDevice> device_;
};

using testing::keyDown;
using testing::pushEvent;
using testing::quitEvent;
using testing::textInput;

std::array<Rgb, 16> testPalette(std::uint8_t shift) {
    std::array<Rgb, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] = Rgb{static_cast<std::uint8_t>(i * 16 + shift), static_cast<std::uint8_t>(255 - i * 16),
                         static_cast<std::uint8_t>(i * 7 + shift)};
    }
    return palette;
}

// How many pixels of what the window shows differ from the frame.
int pixelsDifferingFrom(const std::vector<Rgb>& shown, const Frame& frame, const std::vector<std::uint8_t>& pixels) {
    int wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) wrong += shown[i] != frame.palette[pixels[i]];
    return wrong;
}

// Without a display the device refuses with one line; the stand-in drivers
// that show nothing (offscreen, dummy) open only when SDL_VIDEODRIVER names
// them. (Without DISPLAY rather than with a wrong one: D-Bus would try to
// start a session bus on it, and leak.)
TEST(SdlDeviceOpen, WithoutADisplayRefusesWithOneLineUnlessAStandInIsAskedFor) {
    const struct {
        const char* videoDriver;  // nullptr: not set
        bool opens;
    } cases[] = {
        {"no-such-driver", false},
        {nullptr, false},  // SDL would fall back to offscreen
        {"offscreen", true},
        {"dummy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoDriver ? c.videoDriver : "SDL_VIDEODRIVER not set");
        ScopedEnvironment environment;
        environment.unset("DISPLAY");
        environment.unset("WAYLAND_DISPLAY");
        environment.set("SDL_AUDIODRIVER", "dummy");
        if (c.videoDriver) environment.set("SDL_VIDEODRIVER", c.videoDriver);
        else environment.unset("SDL_VIDEODRIVER");
        std::string problem;
        auto device = SdlDevice::open(problem);
        if (device != nullptr && !c.opens) {
            // A machine with a real display of another kind (a console's
            // KMS/DRM) may open one: never a stand-in.
            const std::string driver = SDL_GetCurrentVideoDriver();
            EXPECT_NE(driver, "offscreen");
            EXPECT_NE(driver, "dummy");
            continue;
        }
        EXPECT_EQ(device != nullptr, c.opens) << problem;
        if (c.opens) continue;
        EXPECT_EQ(problem.rfind("zins: kein Bildschirm: ", 0), 0u) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
}

// Every frame pixel shows its colour number's display colour, one to one;
// a new palette recolours the same colour numbers.
TEST_F(SdlDeviceTest, ShowsTheFramePixelForPixel) {
    SdlDevice& device = openDevice();
    std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>((x ^ (y * 3)) & 15);
    }
    for (const std::uint8_t shift : {std::uint8_t{0}, std::uint8_t{5}}) {
        SCOPED_TRACE(int{shift});
        const Frame frame{pixels.data(), testPalette(shift)};
        device.present(frame);
        const std::vector<Rgb> shown = device.readPresentedPixels();
        ASSERT_EQ(shown.size(), pixels.size());
        EXPECT_EQ(pixelsDifferingFrom(shown, frame, pixels), 0);
    }
}

// A frame that changes in a few places is drawn only where it changed; the
// window must still hold the whole new frame, corners and edges included.
TEST_F(SdlDeviceTest, AFrameChangedInPlacesShowsWhole) {
    SdlDevice& device = openDevice();
    std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 1);
    const Frame frame{pixels.data(), testPalette(0)};
    device.present(frame);
    const struct {
        int x, y;
    } changes[] = {{0, 0}, {639, 479}, {320, 17}, {5, 300}, {639, 0}};
    std::uint8_t colour = 2;
    for (const auto& change : changes) {
        pixels[std::size_t(change.y) * kScreenWidth + std::size_t(change.x)] = colour++;
        device.present(frame);
    }
    const std::vector<Rgb> shown = device.readPresentedPixels();
    ASSERT_EQ(shown.size(), pixels.size());
    EXPECT_EQ(pixelsDifferingFrom(shown, frame, pixels), 0);
}


// The mouse copies the console's text. While the left button is down the
// selected cells show inverted (each colour as 255 minus it) over whatever
// frame comes, a drag off the window selecting up to the nearest cell; at the
// release the window shows the frame exactly again, and the cells' text is in
// the clipboard (the primary selection, which the dummy driver lacks, is left
// to the window test). A plain click copies nothing. The program gets no key
// of it.
TEST_F(SdlDeviceTest, MouseSelectionShowsInvertedAndCopiesAtTheRelease) {
    SdlDevice& device = openDevice();
    device.setConsoleRows([](int row) {
        std::string codes(80, ' ');
        codes.replace(14, 8, "Zeile " + std::to_string(10 + row));  // columns 15..22
        return codes;
    });
    std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 7 + i / 640 % 5);
    const Frame frame{pixels.data(), testPalette(3)};
    device.present(frame);
    // The cells of row 9 from column 20 on, and of row 10 up to column 3.
    const auto selected = [](std::size_t i) {
        const int cell = static_cast<int>(i / 640 / 16 * 80 + i % 640 / 8);
        return cell >= 8 * 80 + 19 && cell <= 9 * 80 + 2;
    };
    const auto expectShown = [&](bool inverted, const char* when) {
        const std::vector<Rgb> shown = device.readPresentedPixels();
        ASSERT_EQ(shown.size(), pixels.size());
        int wrong = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            Rgb want = frame.palette[pixels[i]];
            if (inverted && selected(i)) {
                want = Rgb{static_cast<std::uint8_t>(255 - want.r), static_cast<std::uint8_t>(255 - want.g),
                           static_cast<std::uint8_t>(255 - want.b)};
            }
            wrong += shown[i] != want;
        }
        EXPECT_EQ(wrong, 0) << when;
    };
    const auto clipboard = [] {
        char* text = SDL_GetClipboardText();
        const std::string copy(text);
        SDL_free(text);
        return copy;
    };

    pushEvent(testing::leftButton(SDL_MOUSEBUTTONDOWN, 19 * 8 + 3, 8 * 16 + 5));  // row 9, column 20
    pushEvent(testing::leftDrag(900, 8 * 16 + 5));   // off the window: up to column 80
    pushEvent(testing::leftDrag(2 * 8 + 1, 9 * 16));  // row 10, column 3
    EXPECT_EQ(device.nextKey(), std::nullopt);
    expectShown(true, "while the button is down");
    pixels[9 * 16 * 640 + 4] ^= 1;  // a new frame, in a selected cell and outside
    pixels[200 * 640 + 300] ^= 1;
    device.present(frame);
    expectShown(true, "on a new frame while the button is down");

    pushEvent(testing::leftButton(SDL_MOUSEBUTTONUP, 2 * 8 + 1, 9 * 16));
    EXPECT_EQ(device.nextKey(), std::nullopt);
    expectShown(false, "after the release");
    // Row 9 holds "Zeile 19" in columns 15 to 22; row 10's first cells are blank.
    EXPECT_EQ(clipboard(), " 19\n");

    pushEvent(testing::leftButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    pushEvent(testing::leftButton(SDL_MOUSEBUTTONUP, 101, 101));
    EXPECT_EQ(device.nextKey(), std::nullopt);
    expectShown(false, "after a plain click");
    EXPECT_EQ(clipboard(), " 19\n") << "a plain click copied";
}

// Keys are buffered in the order they were typed; the full-screen switch gives
// none.
TEST_F(SdlDeviceTest, BuffersKeysInOrder) {
    SdlDevice& device = openDevice();
    EXPECT_EQ(device.nextKey(), std::nullopt);
    pushEvent(keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT));
    pushEvent(keyDown(0xE4, SDL_SCANCODE_APOSTROPHE));
    pushEvent(textInput("ä"));
    pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN));
    device.waitForKey();  // returns at once: keys are waiting
    EXPECT_EQ(device.nextKey(), (Key{0, 75}));
    EXPECT_EQ(device.nextKey(), (Key{132, 0}));
    EXPECT_EQ(device.nextKey(), (Key{13, 0}));
    EXPECT_EQ(device.nextKey(), std::nullopt);
}

// Closing the window ends the program from whatever device call it is in, and
// from every call after.
TEST_F(SdlDeviceTest, ClosingTheWindowEndsTheProgram) {
    SdlDevice& device = openDevice();
    const auto expectHostClosed = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no ProgramEnd";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.reason, EndReason::HostClosed);
        }
    };
    pushEvent(quitEvent());
    expectHostClosed([&] { device.waitForKey(); });
    expectHostClosed([&] { device.nextKey(); });
    expectHostClosed([&] { device.waitUntilTick(device.tickCount() + 1); });
    expectHostClosed([&] {
        for (;;) device.frameDue();
    });
    device.close();
    device.close();  // twice is harmless
}

TEST_F(SdlDeviceTest, WindowCloseEventEndsTheProgram) {
    SdlDevice& device = openDevice();
    pushEvent(testing::windowCloseEvent());
    EXPECT_THROW(device.waitUntilTick(device.tickCount() + 1), ProgramEnd);
}

TEST_F(SdlDeviceTest, WaitUntilTickReturnsOnceThatTickHasBegun) {
    SdlDevice& device = openDevice();
    EXPECT_GE(device.tickCount(), 0);
    for (const int ahead : {1, 1, 3}) {
        const std::int64_t target = device.tickCount() + ahead;
        device.waitUntilTick(target);
        EXPECT_GE(device.tickCount(), target) << ahead;
    }
    device.waitUntilTick(0);  // long begun: returns at once
}

// A frame is due at display rate, and only after many calls.
TEST_F(SdlDeviceTest, FrameFallsDueWhileComputing) {
    SdlDevice& device = openDevice();
    EXPECT_FALSE(device.frameDue());
    bool due = false;
    const std::int64_t start = device.tickCount();
    while (!due && device.tickCount() - start < 20 * 18) due = device.frameDue();
    EXPECT_TRUE(due);
}

// The calls quietFrameChecks counts answer false even once a frame is due
// by the clock, and the one after them shows it; skipped, they are counted
// as made.
TEST_F(SdlDeviceTest, QuietFrameChecksAreTheCallsBeforeTheClockIsRead) {
    SdlDevice& device = openDevice();
    bool due = false;
    const std::int64_t start = device.tickCount();
    while (!due && device.tickCount() - start < 20 * 18) due = device.frameDue();
    ASSERT_TRUE(due);
    // A frame falls due 16 ms after the last one.
    const auto frameInterval = std::chrono::milliseconds(20);
    const std::uint32_t quiet = device.quietFrameChecks();
    EXPECT_GT(quiet, 0u);
    std::this_thread::sleep_for(frameInterval);
    for (std::uint32_t call = 0; call < quiet; ++call) ASSERT_FALSE(device.frameDue()) << call;
    EXPECT_TRUE(device.frameDue());

    std::this_thread::sleep_for(frameInterval);
    device.skipFrameChecks(device.quietFrameChecks());
    EXPECT_EQ(device.quietFrameChecks(), 0u);
    EXPECT_TRUE(device.frameDue());
}

TEST_F(SdlDeviceTest, TonesArePendingUntilPlayedOrSilenced) {
    SdlDevice& device = openDevice();
    EXPECT_EQ(device.tonesPending(), 0u);
    const Tone longest{440, kDivisor440Hz, 67'108'864LL * 32};
    for (int i = 0; i < 16; ++i) device.queueTone(longest);
    EXPECT_EQ(device.tonesPending(), 16u);
    device.silenceTones();
    EXPECT_EQ(device.tonesPending(), 0u);

    // Tones queued after a silence still play to their end. They may be over
    // before the next line runs (the disk driver plays faster than real
    // time), so only their end is checked.
    device.queueTone(Tone{440, kDivisor440Hz, 5});
    device.queueTone(Tone{800, 1491, 5});
    EXPECT_TRUE(waitForTones(device));
}

// Without the audio driver asked for, the player says so on stderr and falls
// back to SDL's dummy driver: tones stay silent but still take their time.
TEST_F(SdlDeviceTest, WithoutAudioTonesStillRunOut) {
    environment_.set("SDL_AUDIODRIVER", "no-such-driver");
    ::testing::internal::CaptureStderr();
    SdlDevice& device = openDevice();
    device.queueTone(Tone{440, kDivisor440Hz, 5});  // the audio output opens now
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("zins: kein Audiogerät, Töne bleiben stumm: "), std::string::npos) << errors;
    EXPECT_TRUE(waitForTones(device));
}

// What the player writes is the tone: a second of 440 Hz, then silence.
TEST_F(SdlDeviceTest, PlaysTheToneThroughTheAudioOutput) {
    SdlDevice& device = openDevice();
    device.queueTone(Tone{440, kDivisor440Hz, kSubticksPerSecond});
    ASSERT_TRUE(waitForTones(device));
    device.close();  // writes the rest of the file

    const std::vector<std::int16_t> samples = recordedSamples();
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    std::size_t last = samples.size();
    while (last > first && samples[last - 1] == 0) --last;
    ASSERT_GT(last, first);
    EXPECT_NEAR(static_cast<double>(last - first), 44100.0, 44100 * 0.01);

    int changes = 0;
    for (std::size_t i = first + 1; i < last; ++i) changes += (samples[i] > 0) != (samples[i - 1] > 0);
    EXPECT_NEAR(changes / 2.0, 1193182.0 / kDivisor440Hz, 440 * 0.01);
}

}  // namespace
}  // namespace zins
