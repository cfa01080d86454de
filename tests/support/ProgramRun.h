// ProgramRun: what the tests of whole headless runs (replay) share: the key
// script of a calculation, console rows as trimmed text, and whether a run
// ended back at the main menu.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/replay/Replay.h"

namespace zins::testing {

// The menu key, then each figure typed and ended with RETURN.
template <typename Figures>
std::string calculatorKeys(char menuKey, const Figures& figures) {
    std::string keys(1, menuKey);
    for (const auto& figure : figures) keys += std::string(figure) + "{Enter}";
    return keys;
}
inline std::string calculatorKeys(char menuKey, std::initializer_list<const char*> figures) {
    return calculatorKeys<std::initializer_list<const char*>>(menuKey, figures);
}

// A row without its trailing blanks.
inline std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Console rows first..last (1-based), trimmed.
inline std::vector<std::string> rowsOf(const ReplayResult& run, int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(trimmed(run.rows[static_cast<std::size_t>(r - 1)]));
    return rows;
}

// The whole screen as trimmed rows, for failure messages.
inline std::string screenText(const ReplayResult& run) {
    std::string text;
    for (const std::string& row : run.rows) text += trimmed(row) + "\n";
    return text;
}

// The run stands at the main menu: its three entries in rows 3, 5 and 8, and
// nothing of a calculator left in rows 6, 7 and 9..30.
inline bool showsMenu(const ReplayResult& run) {
    if (trimmed(run.rows[2]) != "         *   Schuldzins-Berechnung                    =   1" ||
        trimmed(run.rows[4]) != "         *   Habenzins-Berechnung                     =   2" ||
        run.rows[7].find("*   ENDE ") == std::string::npos)
        return false;
    for (std::size_t r = 5; r < run.rows.size(); ++r) {
        if (r != 7 && !trimmed(run.rows[r]).empty()) return false;
    }
    return true;
}

}  // namespace zins::testing
