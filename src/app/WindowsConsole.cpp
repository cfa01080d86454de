#include "app/WindowsConsole.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zins {

namespace {

std::string utf8(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

// The console's code page as it was: the console outlives the program, and
// the next program in it expects its own.
UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageBefore); }

}  // namespace

void setUpWindowsConsole(int& argc, char**& argv) {
    // zins.exe is a window program: started from Explorer it gets no console
    // window of its own, and so no standard handles either. Started from
    // cmd.exe or PowerShell, its --help and its error lines go to theirs.
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr || GetStdHandle(STD_ERROR_HANDLE) == nullptr) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr) std::freopen("CONOUT$", "w", stdout);
            if (GetStdHandle(STD_ERROR_HANDLE) == nullptr) std::freopen("CONOUT$", "w", stderr);
        }
    }
    // The texts are UTF-8; the console shows them so only with its output
    // code page set (it starts with the OEM one, 850 in Germany).
    consoleCodePageBefore = GetConsoleOutputCP();  // 0: no console
    if (consoleCodePageBefore != 0 && consoleCodePageBefore != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restoreConsoleCodePage);
    }
    // Text mode would write "\r\n" for each "\n" and stop reading at a
    // Ctrl+Z: the programs' bytes stay as they are, as on Linux. The console
    // itself starts a new line at "\n".
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    // The C library's argv is in the ANSI code page (UTF-8 only where the
    // manifest's activeCodePage is honoured): taken again from the wide
    // command line, so that a key script with umlauts arrives whole.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count != argc) {
        if (wide != nullptr) LocalFree(wide);
        return;  // keep the C library's
    }
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(utf8(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argv = pointers.data();
}

}  // namespace zins
