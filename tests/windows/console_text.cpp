// The Windows test's eyes on a console window: attaches to the console of the running program named
// on its command line and prints the console's rows up to the cursor, each trimmed of its trailing
// blanks, then "cursor COLUMN ROW", so the test sees what the program left on a console of its own.
//   console_text.exe PROGRAM.exe
#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

DWORD process_named(const wchar_t* name) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more != 0 && found == 0; more = ::Process32NextW(snapshot, &entry))
        if (::_wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The answer goes where this program's standard output went, not into the console it reads.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    std::string text;
    const auto say = [&](const std::string& line) { text += line + "\n"; };
    const DWORD pid = argc == 2 ? process_named(argv[1]) : 0;
    ::FreeConsole();
    if (pid == 0 || ::AttachConsole(pid) == 0) {
        say("no console of that program");
    } else {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (console == INVALID_HANDLE_VALUE || ::GetConsoleScreenBufferInfo(console, &info) == 0) {
            say("the console cannot be read");
        } else {
            const auto width = static_cast<DWORD>(info.dwSize.X);
            std::vector<wchar_t> row(width);
            for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
                DWORD read = 0;
                ::ReadConsoleOutputCharacterW(console, row.data(), width, COORD{0, y}, &read);
                std::string line;
                for (DWORD x = 0; x < read; ++x) line += row[x] < 0x80 ? static_cast<char>(row[x]) : '?';
                line.erase(line.find_last_not_of(' ') + 1);
                say(line);
            }
            say("cursor " + std::to_string(info.dwCursorPosition.X) + " " + std::to_string(info.dwCursorPosition.Y));
        }
        if (console != INVALID_HANDLE_VALUE) ::CloseHandle(console);
        ::FreeConsole();
    }
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 0;
}
