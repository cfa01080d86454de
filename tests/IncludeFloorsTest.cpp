// The floors of the source tree: every #include of the program's own headers
// runs down or stays on its floor, never up. From the bottom: how a run of
// the program ends and the numbers, the device contract and its backends,
// the display, keys, tones and pauses, the console, what the calculators
// call of the screen, the shell, the two calculators (which never include
// each other), the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zins {
namespace {

// The floor of a path below src/, and its room on that floor.
std::optional<std::pair<int, std::string>> floorOf(const std::string& path) {
    const std::pair<const char*, int> floors[] = {
        {"program/", 0},        {"numbers/", 0}, {"screen/device/", 1}, {"screen/io/", 2},
        {"screen/console/", 3}, {"screen/", 4},  {"shell/", 5},         {"loan/", 6},
        {"savings/", 6},        {"app/", 7},
    };
    for (const auto& [prefix, floor] : floors)
        if (path.rfind(prefix, 0) == 0) return std::pair{floor, std::string(prefix)};
    return std::nullopt;
}

// The way up that the design has: the main menu dispatches to the two
// calculators.
const std::set<std::pair<std::string, std::string>> kAllowed = {
    {"shell/MainMenu.cpp", "loan/LoanCalculator.h"},
    {"shell/MainMenu.cpp", "savings/SavingsCalculator.h"},
};

TEST(IncludeFloors, NoIncludeRunsUpward) {
    const std::filesystem::path src = std::filesystem::path(ZINS_SOURCE_DIR) / "src";
    std::vector<std::string> upward;
    int includes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        const std::string path = entry.path().lexically_relative(src).generic_string();
        const auto from = floorOf(path);
        ASSERT_TRUE(from) << path << " stands on no floor";
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            // #include "path", blanks allowed around the "#".
            const std::size_t hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line[hash] != '#') continue;
            const std::size_t word = line.find_first_not_of(" \t", hash + 1);
            if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
            const std::size_t open = line.find('"', word + 7);
            const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos) continue;
            const std::string target = line.substr(open + 1, close - open - 1);
            const auto to = floorOf(target);
            if (!to) continue;  // a generated file of the build
            ++includes;
            const bool up = to->first > from->first;
            const bool sideways = to->first == from->first && to->second != from->second && from->first == 6;
            // The numbers include nothing of the project outside their room
            // but the error report that ends the program; that includes
            // nothing of the project at all.
            const bool outOfNumbers = from->second == "numbers/" && to->second != "numbers/" &&
                                      target != "program/ProgramEnd.h";
            const bool outOfProgramEnd = from->second == "program/";
            if ((up || sideways || outOfNumbers || outOfProgramEnd) && !kAllowed.count({path, target}))
                upward.push_back(path + " includes " + target);
        }
    }
    for (const std::string& u : upward) ADD_FAILURE() << u;
    EXPECT_GT(includes, 200);  // the tree was read
}

}  // namespace
}  // namespace zins
