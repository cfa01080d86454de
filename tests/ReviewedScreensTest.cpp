// The reviewed pictures of docs/screens: each key script replayed from
// start-up leaves exactly its picture on the screen, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "support/Golden.h"

namespace zins {
namespace {

TEST(ReviewedScreens, EveryKeyScriptLeavesItsPicture) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(testing::kScreensDir))
        if (entry.path().extension() == ".keys") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    // The README shows six screens; a lost script would go unnoticed here.
    EXPECT_EQ(scripts.size(), 6u);
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        replay(testing::keyScriptOfFile(script));
        EXPECT_TRUE(testing::matchesGolden(script.stem().string() + ".png"));
    }
}

}  // namespace
}  // namespace zins
