// The monkey: random key streams through the whole program, from start-up on,
// on a virtual clock.
//
// The keys are weighted towards what users type (digits, ".", ",", Enter,
// Backspace, Esc, letters, the menu keys, j and n) with extended keys,
// control codes and any other byte mixed in, and arrive in chunks: mostly one
// key at a time, sometimes typed ahead, now and then an overlong line. When
// the program ends it is started again, until every key of the run is typed.
//
// It asserts that nothing crashes (and, in the sanitizer build, that no
// sanitizer reports), that the program takes every key within a bounded
// virtual time and a bounded number of device calls (a schedule that never
// ends is a hang), and that it ends only through the exit question: after a
// j, J or RETURN, with the closing tones queued last.
//
// ZINS_MONKEY_KEYS sets the keys of the four streams together (100,000 by
// default), ZINS_MONKEY_SEED the seed of the first stream (the others take
// the next ones): a failure names its stream's seed, which then reruns it as
// the first stream.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program/ProgramEnd.h"
#include "screen/device/Device.h"
#include "screen/device/ScanCodes.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "shell/StartUp.h"

namespace zins {
namespace {

// Longest the program may take for a key that is waiting, on the virtual
// clock and in device calls. The schedules call the device once a month of
// the calculation: the loan's stops at 2^24 months, and the savings' ends
// when its capital settles, within about 1.5 x 2^24 passes for the figures
// the monkey types (a deposit added until it is lost in the rounding).
constexpr std::int64_t kLongestWaitSubticks = 10 * 60 * 18 * kSubticksPerTick;  // about 10 minutes
constexpr std::uint64_t kMostCallsPerKey = 40'000'000;
// Wall-clock time without a key taken after which the watchdog ends the test
// program: a loop that never calls the device. A schedule of 2^24 months
// takes about half a minute, several in the sanitizer build.
constexpr std::chrono::seconds kWatchdogLimit{900};

struct MonkeyHang {
    std::string what;
};

// Keys as users and cats type them.
class KeyMonkey {
public:
    explicit KeyMonkey(std::uint64_t seed) : random_(seed) {}

    // The next chunk of keys typed at once.
    std::vector<Key> chunk() {
        const int kind = pick(100);
        std::vector<Key> keys;
        if (kind < 55) {
            keys.push_back(key());
        } else if (kind < 75) {
            // A figure as users type it, so that the calculators get past
            // their forms and into the schedules.
            for (const char c : figure()) keys.push_back(code(c));
            keys.push_back(code('\r'));
        } else if (kind < 80) {
            session(keys);
        } else if (kind < 90) {
            for (int n = 2 + pick(9); n > 0; --n) keys.push_back(key());
        } else if (kind < 98) {
            for (int n = 11 + pick(50); n > 0; --n) keys.push_back(key());
        } else {
            // An overlong line: more than the 255 characters a line holds.
            static constexpr std::string_view kLineCharacters = "0123456789.,-Eea ";
            for (int n = 250 + pick(150); n > 0; --n)
                keys.push_back(Key{static_cast<std::uint8_t>(kLineCharacters[pickIndex(kLineCharacters.size())]), 0});
            keys.push_back(Key{keycode::kEnter, 0});
        }
        return keys;
    }

private:
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)); }
    std::size_t pickIndex(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    static Key code(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
    static Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }

    // A whole calculation typed ahead: the menu key, then the figures of
    // its form, mostly sensible ones, and the two keys of the summary.
    void session(std::vector<Key>& keys) {
        const bool loan = pick(2) == 0;
        keys.push_back(code(loan ? '1' : '2'));
        const auto amount = [this] { return std::to_string(100 + pick(100000)); };
        const auto rate = [this] { return std::to_string(pick(15)) + "." + std::to_string(pick(100)); };
        const auto month = [this] { return std::to_string(1 + pick(12)); };
        const auto year = [this] { return std::to_string(1990 + pick(40)); };
        std::vector<std::string> figures;
        if (loan) {
            const int debt = 1000 + pick(100000);
            figures = {std::to_string(debt), rate(), std::to_string(debt / (6 + pick(300)) + 1), month(), year()};
        } else {
            const int startYear = 1990 + pick(40);
            figures = {amount(), rate(), std::to_string(pick(1000)), month(), std::to_string(startYear), month(),
                       std::to_string(startYear + pick(60))};
        }
        for (std::string& typed : figures) {
            if (pick(10) == 0) typed = figure();
            for (const char c : typed) keys.push_back(code(c));
            keys.push_back(code('\r'));
        }
        keys.push_back(key());
        keys.push_back(key());
    }

    std::string figure() {
        static constexpr std::array<std::string_view, 14> kEdges = {
            "3.4E+38", "-3.4E+38", "3.5E38", "1E39", "1E-45", "-0", "1E30", "-1E30", "1E-30",
            "99999999", "&HFFFF", ".5", "-12", "1E4933"};
        switch (pick(8)) {
        case 0: return std::to_string(1 + pick(12));                     // a month
        case 1: return std::to_string(1990 + pick(40));                  // a year
        case 2: return std::to_string(1 + pick(100000));                 // an amount
        case 3: return std::to_string(pick(20)) + "." + std::to_string(pick(100));  // a rate
        case 4: return std::to_string(pick(100000000));
        case 5: return std::string(kEdges[pickIndex(kEdges.size())]);
        case 6: return "-" + std::to_string(pick(1000));
        default: return std::to_string(pick(10)) + "E" + std::to_string(pick(40));
        }
    }

    Key key() {
        static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static constexpr std::array<std::uint8_t, 7> kUmlauts = {132, 148, 129, 142, 153, 154, 225};  // äöüÄÖÜß
        static constexpr std::array<std::uint8_t, 22> kExtended = {
            59, 60, 61, 62, 63, 64, 65, 66, 67, 68, scan::kF11, scan::kF12, scan::kHome, scan::kUp,
            scan::kPageUp, scan::kLeft, scan::kRight, scan::kEnd, scan::kDown, scan::kPageDown, scan::kInsert,
            scan::kDelete};
        const int roll = pick(100);
        if (roll < 28) return code(static_cast<char>('0' + pick(10)));
        if (roll < 38) return code("012"[pickIndex(3)]);
        if (roll < 43) return code('.');
        if (roll < 46) return code(',');
        if (roll < 48) return code('-');
        if (roll < 50) return code("Ee"[pickIndex(2)]);
        if (roll < 62) return code('\r');
        if (roll < 67) return code('\b');
        if (roll < 70) return code('\x1b');
        if (roll < 76) return code(kLetters[pickIndex(kLetters.size())]);
        if (roll < 78) return Key{kUmlauts[pickIndex(kUmlauts.size())], 0};
        if (roll < 84) return code("jJnN"[pickIndex(4)]);
        if (roll < 89) return extended(kExtended[pickIndex(kExtended.size())]);
        if (roll < 91) return extended(static_cast<std::uint8_t>(pick(256)));
        if (roll < 97) return Key{static_cast<std::uint8_t>(1 + pick(31)), 0};  // Ctrl codes, 7 and 12 included
        return Key{static_cast<std::uint8_t>(1 + pick(255)), 0};
    }

    std::mt19937_64 random_;
};

// The machine of the monkey: keys from the monkey released in chunks as the
// program finds the keyboard empty; the virtual clock and the tones of a
// HeadlessDevice without keys; frames shown nowhere. It checks the bounds on
// every call.
class MonkeyDevice final : public Device {
public:
    // keysSoFar counts every key taken, for the watchdog.
    MonkeyDevice(KeyMonkey& monkey, std::size_t keyBudget, std::atomic<std::uint64_t>& keysSoFar)
        : monkey_(monkey), keyBudget_(keyBudget), keysSoFar_(keysSoFar) {}

    void present(const Frame&) override { progressCheck(); }

    std::optional<Key> nextKey() override {
        progressCheck();
        if (buffer_.empty()) {
            release();
            return std::nullopt;
        }
        const Key key = buffer_.front();
        buffer_.pop_front();
        ++keysTaken_;
        keysSoFar_.fetch_add(1, std::memory_order_relaxed);
        taken_.push_back(key);
        if (taken_.size() > kKeptKeys) taken_.pop_front();
        progress();
        return key;
    }

    void waitForKey() override {
        progressCheck();
        if (buffer_.empty()) release();
    }

    std::int64_t tickCount() override {
        progressCheck();
        return machine_.tickCount();
    }

    void waitUntilTick(std::int64_t tick) override {
        progressCheck();
        machine_.waitUntilTick(tick);
        const std::int64_t waited = machine_.nowSubticks() - lastProgressSubticks_;
        longestWaitSubticks_ = std::max(longestWaitSubticks_, waited);
        if (waited > kLongestWaitSubticks)
            throw MonkeyHang{"more than 10 minutes on the virtual clock without taking a key"};
    }

    void queueTone(const Tone& tone) override {
        progressCheck();
        machine_.queueTone(tone);
    }

    std::size_t tonesPending() override {
        progressCheck();
        return machine_.tonesPending();
    }

    void silenceTones() override {
        progressCheck();
        machine_.silenceTones();
    }

    bool frameDue() override {
        progressCheck();
        return ++frameCalls_ % 4096 == 0;
    }

    void close() override { closed_ = true; }

    std::size_t keysTaken() const { return keysTaken_; }
    bool budgetSpent() const { return keysTyped_ >= keyBudget_; }
    bool closed() const { return closed_; }
    std::int64_t longestWaitSubticks() const { return longestWaitSubticks_; }
    std::uint64_t mostCallsPerKey() const { return mostCalls_; }
    // The frequencies of the last three tones heard.
    std::vector<int> lastTones() const {
        const std::vector<ToneRecord>& log = machine_.toneLog();
        std::vector<int> last;
        for (std::size_t i = log.size() > 3 ? log.size() - 3 : 0; i < log.size(); ++i) last.push_back(log[i].tone.frequencyHz);
        return last;
    }
    std::optional<Key> lastKey() const {
        return taken_.empty() ? std::nullopt : std::optional<Key>(taken_.back());
    }

    // The last keys taken, for the report of a failure.
    std::string recentKeys() const {
        std::ostringstream text;
        for (const Key& key : taken_) {
            if (key.code == 0) {
                text << "{0," << int(key.scanCode) << "}";
            } else if (key.code >= 32 && key.code < 127 && key.code != '{') {
                text << static_cast<char>(key.code);
            } else {
                text << "{" << int(key.code) << "}";
            }
        }
        return text.str();
    }

private:
    static constexpr std::size_t kKeptKeys = 400;

    void progress() {
        lastProgressSubticks_ = machine_.nowSubticks();
        callsSinceProgress_ = 0;
    }

    void progressCheck() {
        mostCalls_ = std::max(mostCalls_, ++callsSinceProgress_);
        if (callsSinceProgress_ > kMostCallsPerKey)
            throw MonkeyHang{"more than 40 million device calls without taking a key"};
    }

    // The program found the keyboard empty: the next chunk is typed now. Once
    // the budget is typed, the host ends the run.
    void release() {
        if (budgetSpent()) throw ProgramEnd{EndReason::HostClosed, {}};
        for (const Key& key : monkey_.chunk()) buffer_.push_back(key);
        keysTyped_ += buffer_.size();
        progress();
    }

    HeadlessDevice machine_;
    KeyMonkey& monkey_;
    std::size_t keyBudget_;
    std::atomic<std::uint64_t>& keysSoFar_;
    std::size_t keysTyped_ = 0;
    std::size_t keysTaken_ = 0;
    std::deque<Key> buffer_;
    std::deque<Key> taken_;

    std::int64_t lastProgressSubticks_ = 0;
    std::int64_t longestWaitSubticks_ = 0;
    std::uint64_t callsSinceProgress_ = 0;
    std::uint64_t mostCalls_ = 0;
    std::uint64_t frameCalls_ = 0;

    bool closed_ = false;
};

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Ends the test program when no key has been taken for a long time: a loop
// that never reaches the device cannot be stopped from inside.
class Watchdog {
public:
    explicit Watchdog(const std::atomic<std::uint64_t>& keys)
        : thread_([this, &keys] {
              std::uint64_t seen = keys.load();
              auto since = std::chrono::steady_clock::now();
              while (!stop_.load()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  const std::uint64_t now = keys.load();
                  if (now != seen) {
                      seen = now;
                      since = std::chrono::steady_clock::now();
                  } else if (std::chrono::steady_clock::now() - since > kWatchdogLimit) {
                      std::fprintf(stderr, "monkey: no key taken for %lld s: the program hangs\n",
                                   static_cast<long long>(kWatchdogLimit.count()));
                      std::abort();
                  }
              }
          }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct MonkeyRun {
    std::size_t keys = 0;
    int starts = 0;
    int exits = 0;
    std::int64_t longestWaitSubticks = 0;
    std::uint64_t mostCallsPerKey = 0;
};

// Types keyCount keys from the seed's monkey into as many runs of the
// program as it takes.
MonkeyRun runMonkey(std::uint64_t seed, std::size_t keyCount) {
    KeyMonkey monkey(seed);
    MonkeyRun run;
    std::atomic<std::uint64_t> keysSoFar{0};
    const Watchdog watchdog(keysSoFar);
    while (run.keys < keyCount) {
        MonkeyDevice device(monkey, keyCount - run.keys, keysSoFar);
        ++run.starts;
        ProgramEnd end;
        try {
            end = runProgram(device);
        } catch (const MonkeyHang& hang) {
            ADD_FAILURE() << "seed " << seed << ", start " << run.starts << ": " << hang.what
                          << "; the last keys: " << device.recentKeys();
            return run;
        }
        run.keys += device.keysTaken();
        run.longestWaitSubticks = std::max(run.longestWaitSubticks, device.longestWaitSubticks());
        run.mostCallsPerKey = std::max(run.mostCallsPerKey, device.mostCallsPerKey());

        const std::string where = "seed " + std::to_string(seed) + ", start " + std::to_string(run.starts) +
                                  "; the last keys: " + device.recentKeys();
        EXPECT_TRUE(device.closed()) << where;
        if (end.reason == EndReason::HostClosed && device.budgetSpent()) break;
        if (end.reason != EndReason::Finished) {
            ADD_FAILURE() << "the program ended other than through the exit question (reason "
                          << static_cast<int>(end.reason) << ": " << end.message << "); " << where;
            return run;
        }
        ++run.exits;
        // The exit question's yes: j, J or RETURN, then the closing tones.
        const auto last = device.lastKey();
        const bool yes = last && last->scanCode == 0 && (last->code == 'j' || last->code == 'J' || last->code == 13);
        EXPECT_TRUE(yes) << "the program ended after a key that answers no exit question; " << where;
        EXPECT_EQ(device.lastTones(), (std::vector<int>{1046, 440, 698})) << "no closing tones; " << where;
        if (::testing::Test::HasFailure()) return run;
        // A program that ends before its first key would restart for ever.
        if (device.keysTaken() == 0) {
            ADD_FAILURE() << "the program ended without taking a key; " << where;
            return run;
        }
    }
    return run;
}

// Four streams of their own, so that the suite can run them side by side.
class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomKeysFromStartUpNeverCrashHangOrEndWithoutTheExitQuestion) {
    const std::size_t keys = environmentNumber("ZINS_MONKEY_KEYS", 100'000) / 4;
    const std::uint64_t seed = environmentNumber("ZINS_MONKEY_SEED", 20240601) + static_cast<std::uint64_t>(GetParam());
    const auto startedAt = std::chrono::steady_clock::now();
    const MonkeyRun run = runMonkey(seed, keys);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    EXPECT_GE(run.keys, keys);
    std::printf("monkey seed %llu: %zu keys, %d starts, %d ended by the exit question, longest wait %.1f s "
                "virtual, most device calls for a key %llu, %.1f s\n",
                static_cast<unsigned long long>(seed), run.keys, run.starts, run.exits,
                static_cast<double>(run.longestWaitSubticks) / kSubticksPerTick / kTicksPerSecond,
                static_cast<unsigned long long>(run.mostCallsPerKey), seconds);
}

INSTANTIATE_TEST_SUITE_P(Streams, Monkey, ::testing::Range(0, 4));

}  // namespace
}  // namespace zins
