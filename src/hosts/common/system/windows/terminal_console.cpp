// The set-up's console on Windows: the process's console read key by key, or whatever stands in for
// standard input (a pipe, a file) read as it comes; Ctrl-C through the console's control handler.
#include <windows.h>


#include "common/system/terminal_console.h"

namespace hosts::system {

namespace {

// As on Linux: the shell's mark of a program ended by an interrupt.
constexpr UINT interrupted_status = 130;

HANDLE input_to_restore = nullptr;
DWORD mode_to_restore = 0;
volatile LONG restore_mode = 0;

// Ctrl-C or Ctrl-Break while the console is in use. Windows calls this on a thread of its own while
// the main thread waits for a key: nothing of the intro has begun, so the process ends here.
BOOL WINAPI end_on_interrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (restore_mode != 0) ::SetConsoleMode(input_to_restore, mode_to_restore);
    // The question stands unanswered on its line; what follows starts on the next.
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "\n", 1, &written, nullptr);
    ::ExitProcess(interrupted_status);
}

}  // namespace

struct terminal_console::saved_mode {
    HANDLE input;
    DWORD mode;
};

struct terminal_console::saved_interrupt {};

namespace {

bool is_console(DWORD which) {
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool outputs_on_a_terminal() { return is_console(STD_OUTPUT_HANDLE) && is_console(STD_ERROR_HANDLE); }

// Windows made the console for this process alone when it is the only one attached: a program started
// from cmd or PowerShell shares the shell's.
bool console_is_its_own() {
    DWORD processes[2];
    return ::GetConsoleWindow() != nullptr && ::GetConsoleProcessList(processes, 2) == 1;
}

void clear_console_of_its_own() {
    if (!console_is_its_own()) return;
    // The console itself, wherever standard output goes.
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(console, &info) != 0) {
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        ::FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &done);
        ::FillConsoleOutputAttribute(console, info.wAttributes, cells, COORD{0, 0}, &done);
        ::SetConsoleCursorPosition(console, COORD{0, 0});
    }
    ::CloseHandle(console);
}

terminal_console::terminal_console() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != nullptr && input != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode) != 0) {
        saved_ = std::make_unique<saved_mode>(saved_mode{input, mode});
        input_to_restore = input;
        mode_to_restore = mode;
        restore_mode = 1;
        // Keys one by one and unseen: the dialogue echoes the keys it accepts. Processed input stays
        // on, so Ctrl-C still reaches the handler below.
        ::SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);
    }
    interrupt_ = std::make_unique<saved_interrupt>();
    ::SetConsoleCtrlHandler(&end_on_interrupt, TRUE);
}

terminal_console::~terminal_console() {
    // The C runtime's handler, through which SDL hears Ctrl-C, is the one left: from the window's
    // opening on Ctrl-C means what closing the window means.
    ::SetConsoleCtrlHandler(&end_on_interrupt, FALSE);
    restore_mode = 0;
    if (saved_ == nullptr) return;
    ::SetConsoleMode(saved_->input, saved_->mode);
}

int terminal_console::read_key() {
    if (next_ < filled_) return buffer_[next_++];
    if (at_end_) return hw::console::end_of_input;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        DWORD n = 0;
        BOOL read = FALSE;
        if (saved_ != nullptr) {
            read = ::ReadConsoleA(input, buffer_, sizeof buffer_, &n, nullptr);
            // A Ctrl-C breaks the wait; its handler is ending the process meanwhile.
            if ((read != 0 && n == 0) || (read == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED)) continue;
        } else {
            read = ::ReadFile(input, buffer_, sizeof buffer_, &n, nullptr);
        }
        if (read == 0 || n == 0) {
            // End of input (or an unreadable stdin) is final, as on Linux.
            at_end_ = true;
            return hw::console::end_of_input;
        }
        filled_ = n;
        next_ = 1;
        return buffer_[0];
    }
}

}  // namespace hosts::system
