// The manual pages agree with the programs: every page in packaging/ (each
// program's, in each language) lists in its EXIT STATUS section exactly the
// statuses its program gives, each of them is run here from a command line
// that gives it, and where the rest of a page names a status ("exits with
// status 2") in a sentence about one of these cases, it names that case's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace zins {
namespace {

// One way to a status: the arguments (with redirections and an environment
// of their own), or none where no command line can provoke it; and words
// by which a sentence of a page speaks of this case, in the pages' languages.
struct StatusCase {
    int status;
    std::optional<std::string> command;  // run as: env -u DISPLAY ... PROGRAM COMMAND
    std::vector<std::string> phrases;
};

const std::map<std::string, std::vector<StatusCase>>& casesByProgram() {
    static const std::map<std::string, std::vector<StatusCase>> cases = {
        {"zins",
         {
             {0, "--help >/dev/null", {}},
             {0, "--version >/dev/null", {}},
             // No SDL_VIDEODRIVER: without a display SDL would fall back to
             // a driver that shows nothing, and zins refuses it.
             {1, "", {"kein Bildschirm"}},
             {1, "--help >/dev/full", {"full disk", "volle Platte"}},
             {2, "--frei", {"other argument", "andere Argument"}},
             {2, "--help extra", {"stand alone", "allein"}},
             // The program's own error report: no command line provokes it.
             {70, std::nullopt, {"internal error", "Programmfehler"}},
         }},
        {"zins-plan",
         {
             {0, "kredit 10000 6 500 1 2006 >/dev/null", {}},
             {0, "--csv sparen 1000 3.75 50 3 2006 11 2010 >/dev/null", {}},
             {0, "--help >/dev/null", {}},
             {1, "kredit 10000 6 0 1 2006", {}},   // a 0 ends the calculation
             {1, "kredit 10000 6 10 1 2006", {}},  // the payment is refused
             {1, "kredit 10000 6 500 1 2006 >/dev/full", {}},
             {2, "--frei", {}},
             {2, "kredit 1 2", {}},
             {2, "schenken 1 2 3 4 5", {}},
         }},
    };
    return cases;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A line of roff as plain text: quotes, font changes (\fB \fI \fR \fP) and
// the zero-width \& dropped, \- as -, a named character \(xx as _.
std::string plainText(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') continue;
        if (c != '\\' || i + 1 == line.size()) {
            text += c;
            continue;
        }
        const char next = line[i + 1];
        if (next == 'f') {
            i += 2;  // \fX
        } else if (next == '-') {
            text += '-';
            ++i;
        } else if (next == '(') {
            text += '_';
            i += 3;  // \(xx
        } else if (next == '&') {
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// A page as plain text, section by section: the macros' names dropped and
// their arguments kept.
std::map<std::string, std::string> sectionsOf(const std::string& page) {
    std::map<std::string, std::string> sections;
    std::string current = "";
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".\\\"")) continue;  // a comment
        if (line.starts_with(".SH ")) {
            current = plainText(line.substr(4));
            continue;
        }
        if (line.starts_with(".")) {
            const auto blank = line.find(' ');
            line = blank == std::string::npos ? "" : line.substr(blank + 1);
        }
        sections[current] += plainText(line) + " ";
    }
    return sections;
}

// The number at text[at], skipping blanks before it, when a blank or a comma
// follows it; at moves past it.
std::optional<int> numberAt(const std::string& text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start || at - start > 4 || at == text.size() || (text[at] != ' ' && text[at] != ',')) {
        return std::nullopt;
    }
    return std::stoi(text.substr(start, at - start));
}

// The statuses that start the clauses of an EXIT STATUS section: "0 when
// ...; 1 when ...; 2 for ...".
std::set<int> clauseStatuses(const std::string& section) {
    std::set<int> statuses;
    if (section.empty()) return statuses;
    for (std::size_t at = 0; at != std::string::npos; at = section.find(';', at)) {
        if (at > 0 || section[0] == ';') ++at;
        if (const auto status = numberAt(section, at)) statuses.insert(*status);
    }
    return statuses;
}

// The status a sentence names ("... exits with status 2"), if any.
std::optional<int> statusNamed(const std::string& sentence) {
    for (const char* word : {"status ", "Status "}) {
        for (std::size_t at = sentence.find(word); at != std::string::npos; at = sentence.find(word, at)) {
            at += std::string(word).size();
            std::size_t end = at;
            while (end < sentence.size() && sentence[end] >= '0' && sentence[end] <= '9') ++end;
            if (end > at && end - at <= 4) return std::stoi(sentence.substr(at, end - at));
        }
    }
    return std::nullopt;
}

int statusOf(const std::string& program, const std::string& command) {
    const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 " +
                             std::string(ZINS_BINARY_DIR) + "/" + program + " " + command + " 2>/dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::filesystem::path> manualPages() {
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZINS_SOURCE_DIR) / "packaging")) {
        if (entry.path().extension() == ".1") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

TEST(ManualPages, ExitStatusesAreThoseTheProgramGives) {
    const auto pages = manualPages();
    for (const char* name : {"zins.1", "zins.de.1", "zins-plan.1"}) {  // at least these
        EXPECT_NE(std::find(pages.begin(), pages.end(), std::filesystem::path(ZINS_SOURCE_DIR) / "packaging" / name),
                  pages.end())
            << name;
    }
    for (const auto& path : pages) {
        const std::string name = path.filename().string();
        // zins.1, zins.de.1: the program before the first dot.
        const std::string program = name.substr(0, name.find('.'));
        const auto found = casesByProgram().find(program);
        ASSERT_NE(found, casesByProgram().end()) << name << ": no cases for the program " << program;
        const std::vector<StatusCase>& cases = found->second;

        const auto sections = sectionsOf(fileText(path));
        const auto exitSection = sections.count("EXIT STATUS") ? sections.find("EXIT STATUS")
                                                               : sections.find("EXIT-STATUS");
        ASSERT_NE(exitSection, sections.end()) << name << ": no EXIT STATUS section";
        const std::set<int> documented = clauseStatuses(exitSection->second);
        std::set<int> given;
        for (const StatusCase& c : cases) given.insert(c.status);
        EXPECT_EQ(documented, given) << name << ": the EXIT STATUS section says\n" << exitSection->second;

        // Elsewhere: "... exits with status 2." in a sentence about a case.
        for (const auto& [section, text] : sections) {
            if (section == exitSection->first) continue;
            std::istringstream sentences(text);
            for (std::string sentence; std::getline(sentences, sentence, '.');) {
                const std::optional<int> named = statusNamed(sentence);
                if (!named) continue;
                const int status = *named;
                EXPECT_TRUE(given.count(status)) << name << ", " << section << ": status " << status
                                                 << " is none of the program's: " << sentence;
                for (const StatusCase& c : cases) {
                    for (const std::string& phrase : c.phrases) {
                        if (sentence.find(phrase) == std::string::npos) continue;
                        EXPECT_EQ(status, c.status) << name << ", " << section << ": " << sentence;
                    }
                }
            }
        }
    }
}

TEST(ManualPages, TheProgramsGiveThoseStatuses) {
    for (const auto& [program, cases] : casesByProgram()) {
        for (const StatusCase& c : cases) {
            if (!c.command) continue;
            EXPECT_EQ(statusOf(program, *c.command), c.status) << program << " " << *c.command;
        }
    }
}

}  // namespace
}  // namespace zins
