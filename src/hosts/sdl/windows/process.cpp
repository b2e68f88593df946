#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "common/system/terminal_console.h"
#include "sdl/process.h"

namespace hosts::sdl {

namespace {

// On a console of its own the last lines would vanish with the window: they stay until a key is
// pressed. The prompt goes to the console itself, never into a redirected standard output.
void wait_for_a_key() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (!system::console_is_its_own()) return;
    const HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (output != INVALID_HANDLE_VALUE && input != INVALID_HANDLE_VALUE) {
        // Keys typed into the console while the intro ran are not an answer; a key pressed once the
        // prompt shows is, so the old ones go before the prompt is written.
        ::FlushConsoleInputBuffer(input);
        static constexpr wchar_t prompt[] = L"\r\nPress any key to close this window.\r\n";
        DWORD written = 0;
        ::WriteConsoleW(output, prompt, static_cast<DWORD>(std::size(prompt) - 1), &written, nullptr);
        for (;;) {
            INPUT_RECORD record{};
            DWORD read = 0;
            if (::ReadConsoleInputW(input, &record, 1, &read) == 0 || read == 0) break;
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) break;
        }
    }
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
}

}  // namespace

void prepare_process() {
    // The end text and the messages are bytes, LF and CR where the intro put them: a text-mode
    // stream would make every LF a CR LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // main is the program's own (SDL_MAIN_HANDLED): a console program, not a windowed one.
    SDL_SetMainReady();
    std::atexit(&wait_for_a_key);
}

// A Windows session has one desktop; there is no display to name.
std::string display_named() { return {}; }

// Hiding a window is what costs: Wine hands it to the window manager and, where there is none,
// waits two seconds for an answer before the end text can follow; the process's end takes the
// window down without asking. A console of the program's own keeps the process for a key after the
// last line, and the window would stand frozen until then: there it is closed first.
bool window_goes_with_the_process() { return !system::console_is_its_own(); }

}  // namespace hosts::sdl
