// SystemReason: why the system refused to read or write a file, in German,
// for the one-line error messages of the command-line programs. The common
// reasons are said in German; any other is the system's own text after a
// German lead, so that a line never mixes in an untranslated sentence
// without saying whose it is.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace zins {

inline std::string systemReason(int error) {
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "kein Platz mehr auf dem Datenträger";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "nicht gefunden";
    case EISDIR: return "ist ein Verzeichnis";
    case 0: return "Schreib- oder Lesefehler";  // the library gave no reason
    default: return std::string("Meldung des Systems: ") + std::strerror(error);
    }
}

}  // namespace zins
