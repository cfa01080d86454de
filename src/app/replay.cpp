// zins-replay: runs the program headless from start-up, typing a key script,
// then shows what was on the screen.
//
//   zins-replay [--text] [--png FILE] [--tones] [--] KEYS
//   zins-replay [--text] [--png FILE] [--tones] --keys-file FILE
//   zins-replay [--text] [--tones] --batch  < SCRIPTS
//   zins-replay --help | --version
//
// --text   the 30 console rows, 80 characters each, as Unicode text
// --png    the 640 x 480 frame as shown, with the display colours
// --tones  the tone log: start tick, frequency in Hz, duration in ticks
// --keys-file  the key script from a file (- for standard input), for
//          scripts longer than the system lets an argument be
// --batch  many key scripts from standard input, each ended by a NUL byte
//          (a script may hold line ends, never a NUL), each run from a fresh
//          program start as its own process would run it; for each run a
//          line "zins-replay-batch STATUS OUT ERR" and then the OUT bytes of
//          its standard output and the ERR bytes of its standard error
// --       ends the options: KEYS may then start with "--"
// Exit status 0 for a script that ran and for --help and --version (each
// alone), 2 for a bad script, bad arguments or a key script that cannot be
// read, 1 when the program ended with an error report or the picture or the
// output could not be written. Every failure is one line on stderr (bad
// arguments add the usage).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/replay/PngFile.h"
#include "app/replay/Replay.h"
#include "app/SystemReason.h"
#include "app/WindowsConsole.h"
#include "screen/io/Display.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: zins-replay [--text] [--png DATEI] [--tones] [--] TASTEN\n"
    "       zins-replay [--text] [--png DATEI] [--tones] --keys-file DATEI\n"
    "       zins-replay [--text] [--tones] --batch\n";

constexpr const char* kHelp =
    "       zins-replay --help | --version\n"
    "\n"
    "Führt das Programm ohne Fenster von seinem Start an aus, tippt die\n"
    "Tastenfolge TASTEN und zeigt, was danach auf dem Bildschirm steht.\n"
    "\n"
    "  --text        die 30 Bildschirmzeilen, je 80 Zeichen\n"
    "  --png DATEI   das Bild, 640 x 480, als PNG-Datei\n"
    "  --tones       die Töne: Start-Tick, Frequenz in Hz, Dauer in Ticks\n"
    "  --keys-file DATEI  die Tastenfolge aus DATEI (- für die Standardeingabe);\n"
    "                ein Zeilenende am Schluss der Datei zählt nicht\n"
    "  --batch       viele Tastenfolgen von der Standardeingabe, jede mit einem\n"
    "                NUL-Byte beendet, jede vom Programmstart an; je Lauf eine\n"
    "                Zeile \"zins-replay-batch STATUS AUS FEHLER\", danach AUS Bytes\n"
    "                seiner Ausgabe und FEHLER Bytes seiner Fehlerausgabe\n"
    "  --            Ende der Optionen: TASTEN darf dann mit -- beginnen\n"
    "  --help        diese Hilfe zeigen\n"
    "  --version     die Version zeigen\n"
    "\n"
    "TASTEN: Zeichen und {Enter} {Esc} {Backspace} {Tab} {Left} {Right} {Up}\n"
    "{Down} {Home} {End} {Ins} {Del} {PgUp} {PgDn} {F1} .. {F12}; {wait} hält\n"
    "die Tasten danach zurück, bis das Programm alle davor genommen hat.\n"
    "Keine Tasten: ''.\n";

// Standard output flushed; a write that failed (a full disk) turns a run's
// status 0 into 1, said in one line on stderr, so that no caller takes a
// lost text for a result.
int flushedStatus(int status) {
    errno = 0;
    std::cout.flush();
    if (std::cout) return status;
    const int error = errno;
    std::cerr << "zins-replay: Ausgabe nicht geschrieben: " << zins::systemReason(error) << '\n';
    return status == 0 ? 1 : status;
}

int usage(const std::string& why, std::ostream& err = std::cerr) {
    err << "zins-replay: " << why << "\n" << kUsage;
    return 2;
}

// Reads what is left of a file descriptor, a chunk at a time, handing each
// chunk to take; false, with errno set, when a read fails (a directory, a
// device that refuses). Interrupted reads are taken up again.
template <typename Take>
bool readChunks(int fd, Take take) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        take(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
}

// The whole file, or standard input for "-", as bytes; one line end at its
// end is cut, as editors and echo leave one there. Nothing, with a message
// in problem, where it cannot be read: the system's read calls directly, so
// that a directory or a device that refuses reads is an error and not an
// empty script (an input stream would take it for the end of the input).
std::optional<std::string> readKeysFile(const std::string& path, std::string& problem) {
    const bool standardInput = path == "-";
    const std::string what = standardInput ? "die Standardeingabe" : "die Tastendatei " + path;
    int fd = STDIN_FILENO;
    if (!standardInput) {
        int flags = O_RDONLY;
#ifdef O_CLOEXEC
        flags |= O_CLOEXEC;
#endif
#ifdef O_BINARY
        flags |= O_BINARY;  // Windows: the bytes as they are, no line end translated
#endif
        fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            problem = what + " lässt sich nicht öffnen: " + zins::systemReason(errno);
            return std::nullopt;
        }
    }
    std::string keys;
    const bool read = readChunks(fd, [&keys](std::string_view chunk) { keys.append(chunk); });
    const int error = errno;
    if (!standardInput) ::close(fd);
    if (!read) {
        problem = what + " lässt sich nicht lesen: " + zins::systemReason(error);
        return std::nullopt;
    }
    if (keys.ends_with("\r\n")) {
        keys.resize(keys.size() - 2);
    } else if (keys.ends_with('\n')) {
        keys.pop_back();
    }
    return keys;
}

// One run of a key script from a fresh program start: what it prints and its
// exit status, as zins-replay with the script as its argument gives them.
int runScript(const std::string& keys, bool text, bool tones, const std::optional<std::string>& pngPath,
              std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto script = zins::parseKeyScript(keys, problem);
    if (!script) return usage(problem, err);

    const zins::ReplayResult result = zins::replay(*script);
    if (text) {
        for (const std::string& row : result.rows) out << row << '\n';
    }
    if (tones) out << zins::toneLogText(result.tones);
    if (pngPath && !zins::writePng(*pngPath, zins::currentFrame(), problem)) {
        err << "zins-replay: " << problem << '\n';
        return 1;
    }
    if (result.end.reason == zins::EndReason::Error) {
        err << "zins-replay: Programmfehler: " << result.end.message << '\n';
        return 1;
    }
    return 0;
}

// --batch: the NUL-ended scripts of standard input one after the other, each
// run's status and outputs in a frame of their own, so that a bad script or
// an error report ends only its own run. A last script without its NUL
// counts; no input is no run.
int runBatch(bool text, bool tones) {
    const auto runOne = [text, tones](const std::string& script) {
        std::ostringstream out, err;
        const int status = runScript(script, text, tones, std::nullopt, out, err);
        const std::string outText = out.str(), errText = err.str();
        std::cout << "zins-replay-batch " << status << ' ' << outText.size() << ' ' << errText.size() << '\n'
                  << outText << errText;
    };
    // Each script runs as soon as its NUL has come, so that a caller may
    // wait for one answer before it writes the next script.
    std::string pending;
    const bool read = readChunks(STDIN_FILENO, [&](std::string_view chunk) {
        pending.append(chunk);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\0', start)) != std::string::npos; start = end + 1) {
            runOne(pending.substr(start, end - start));
        }
        pending.erase(0, start);
        std::cout.flush();
    });
    if (!read) {
        const int error = errno;
        flushedStatus(0);
        std::cerr << "zins-replay: die Standardeingabe lässt sich nicht lesen: " << zins::systemReason(error) << '\n';
        return 1;
    }
    if (!pending.empty()) runOne(pending);
    return flushedStatus(0);
}

}  // namespace

int main(int argc, char** argv) {
    zins::setUpWindowsConsole(argc, argv);
    bool text = false, tones = false;
    std::optional<std::string> pngPath, keys, keysFile;
    bool optionsEnded = false, batch = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with("--")) {
            if (keys || keysFile) return usage("mehr als eine Tastenfolge");
            keys = std::string(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "--version") {
            if (argc != 2) return usage(std::string(arg) + " steht allein, ohne weitere Argumente");
            if (arg == "--help") std::cout << kUsage << kHelp;
            else std::cout << "zins-replay " ZINS_VERSION "\n";
            return flushedStatus(0);
        } else if (arg == "--text") {
            text = true;
        } else if (arg == "--tones") {
            tones = true;
        } else if (arg == "--batch") {
            batch = true;
        } else if (arg == "--png") {
            if (++i == argc) return usage("--png braucht einen Dateinamen");
            pngPath = argv[i];
        } else if (arg == "--keys-file") {
            if (++i == argc) return usage("--keys-file braucht einen Dateinamen (- für die Standardeingabe)");
            if (keys || keysFile) return usage("mehr als eine Tastenfolge");
            keysFile = argv[i];
        } else {
            return usage("unbekannte Option " + std::string(arg));
        }
    }
    if (batch) {
        if (keys || keysFile) return usage("--batch liest die Tastenfolgen von der Standardeingabe");
        if (pngPath) return usage("--batch schreibt keine PNG-Datei");
        return runBatch(text, tones);
    }
    std::string problem;
    if (keysFile) {
        keys = readKeysFile(*keysFile, problem);
        if (!keys) {
            std::cerr << "zins-replay: " << problem << '\n';
            return 2;
        }
    }
    if (!keys) return usage("die Tastenfolge fehlt (für keine Tasten: '')");

    return flushedStatus(runScript(*keys, text, tones, pngPath, std::cout, std::cerr));
}
