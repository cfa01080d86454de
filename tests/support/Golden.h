// Golden pictures: the frame on the screen compared pixel for pixel with a
// reviewed picture. The pictures are the README's, docs/screens/NAME.png, each
// made from the key script beside it (NAME.keys) by tools/screenshots.sh. Run
// the tests with ZINS_UPDATE_GOLDEN=1 to write them anew (then look at every
// changed one before committing). A mismatch leaves the frame as seen in
// build/golden-actual/ for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/replay/PngFile.h"
#include "screen/io/Display.h"

namespace zins::testing {

inline const std::string kScreensDir = std::string(ZINS_SOURCE_DIR) + "/docs/screens";

// A .keys file as one key script: its lines joined, lines starting with # left
// out (as tools/screenshots.sh reads it).
inline std::string keyScriptOfFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string script, line;
    while (std::getline(file, line)) {
        if (!line.starts_with('#')) script += line;
    }
    return script;
}

inline ::testing::AssertionResult matchesGolden(const std::string& name) {
    const std::string goldenPath = kScreensDir + "/" + name;
    const Frame frame = currentFrame();
    std::string problem;
    if (const char* update = std::getenv("ZINS_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        if (!writePng(goldenPath, frame, problem)) return ::testing::AssertionFailure() << problem;
        return ::testing::AssertionSuccess();
    }
    const auto expected = readPng(goldenPath, problem);
    if (!expected) return ::testing::AssertionFailure() << problem;
    const auto actual = rgbOfFrame(frame);
    int differing = 0, firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == (*expected)[i]) continue;
        if (differing++ == 0) firstX = static_cast<int>(i % kScreenWidth), firstY = static_cast<int>(i / kScreenWidth);
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string actualDir = std::string(ZINS_BINARY_DIR) + "/golden-actual";
    std::filesystem::create_directories(actualDir);
    writePng(actualDir + "/" + name, frame, problem);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << "); the frame as seen is in " << actualDir << "/" << name;
}

}  // namespace zins::testing
