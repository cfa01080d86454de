// ScreenFixture: a headless device attached and a fresh graphics screen, for
// tests that call the screen services directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screen/io/ActiveDevice.h"
#include "screen/console/Console.h"
#include "screen/io/Display.h"
#include "screen/io/Keyboard.h"
#include "screen/device/headless/HeadlessDevice.h"

namespace zins::testing {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        attachDevice(&device);
        resetKeyboard();
        setGraphicsScreen();
    }
    void TearDown() override { attachDevice(nullptr); }

    // Replaces the device by one that types a key script.
    void useKeys(std::string_view keys) {
        std::string problem;
        const auto script = parseKeyScript(keys, problem);
        ASSERT_TRUE(script) << problem;
        device = HeadlessDevice(*script);
    }

    // A console row as text with trailing blanks removed.
    static std::string row(int r) {
        std::string text = consoleRowText(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    HeadlessDevice device;
};

}  // namespace zins::testing
