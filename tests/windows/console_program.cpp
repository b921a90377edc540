// A test program: runs one of the platform's console services as kat.exe
// runs it, for tests/windows/test_console.py, which starts it in a console
// of its own through console_launcher.cpp, or through pipes.
//
//   console_program hold             hold_own_console_window()
//   console_program hold-input-nul   the same, standard input the null device
//   console_program hold-output-nul  the same, standard output and standard
//                                    error the null device
//   console_program path CODE_PAGE   the console's output code page set to
//                                    CODE_PAGE (if there is a console), then
//                                    a path with letters
//                                    beyond ASCII written on standard error as
//                                    path_for_messages() gives it, and CR LF
//
// Started by the launcher (the environment names its events in
// KAT_CONSOLE_EVENTS), it signals "ready" and waits for "go" before the
// service runs, so that the launcher chooses whether it is on the console
// then. It ends with 0, or 100 when the arguments or the events fail.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace {

constexpr int kFailed = 100;

// The path of the manual's example: a folder named after the city.
constexpr std::string_view kPath =
    "Pomiary\\\xC5\x81\xC3\xB3"
    "d\xC5\xBA\\punkty.txt";

bool meet_launcher() {
  char name[64];
  const DWORD length = GetEnvironmentVariableA("KAT_CONSOLE_EVENTS", name, sizeof name);
  if (length == 0) return true;  // not started by the launcher
  if (length >= sizeof name) return false;
  const std::string base(name, length);
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (base + "-ready").c_str());
  const HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (base + "-go").c_str());
  if (ready == nullptr || go == nullptr || !SetEvent(ready)) return false;
  return WaitForSingleObject(go, 60 * 1000) == WAIT_OBJECT_0;
}

HANDLE null_device(DWORD access) {
  return CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc >= 2 ? argv[1] : "";
  if (mode == "hold-input-nul") SetStdHandle(STD_INPUT_HANDLE, null_device(GENERIC_READ));
  if (mode == "hold-output-nul") {
    SetStdHandle(STD_OUTPUT_HANDLE, null_device(GENERIC_WRITE));
    SetStdHandle(STD_ERROR_HANDLE, null_device(GENERIC_WRITE));
  }
  if (mode == "hold" || mode == "hold-input-nul" || mode == "hold-output-nul") {
    if (!meet_launcher()) return kFailed;
    kat::platform::hold_own_console_window();
    return 0;
  }
  if (mode == "path" && argc == 3) {
    const auto code_page = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    // Without a console there is no code page to set: standard error is a
    // file or a pipe.
    SetConsoleOutputCP(code_page);
    if (!meet_launcher()) return kFailed;
    char room[256];
    const std::string line = std::string(kat::platform::path_for_messages(
                                 kPath, kat::platform::StandardStream::error, room)) +
                             "\r\n";
    DWORD written = 0;
    const bool whole = WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(),
                                 static_cast<DWORD>(line.size()), &written, nullptr) &&
                       written == line.size();
    return whole ? 0 : kFailed;
  }
  return kFailed;
}
