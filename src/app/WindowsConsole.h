// WindowsConsole: how the three programs meet the Windows console and C
// library at start, so that they behave as on Linux: their output as the
// same bytes (no CR put before each line end, UTF-8 shown as such in cmd.exe
// and PowerShell), their input as the bytes sent, and their arguments in
// UTF-8 whatever the system's code page. Elsewhere it does nothing.
#pragma once

namespace zins {

// Call first thing in main(); may replace argv by the UTF-8 arguments.
#if defined(_WIN32)
void setUpWindowsConsole(int& argc, char**& argv);
#else
inline void setUpWindowsConsole(int&, char**&) {}
#endif

}  // namespace zins
