// A test program: starts a program in a console of its own, as Explorer
// starts a console program (a file dropped on it), and tells what became of
// it: whether it ended by itself or waited, what its console shows, and its
// exit code. Then, if it waited, it presses Enter on that console.
//
//   console_launcher [--attach-first | --plain] PROGRAM [ARGUMENT...]
//
// PROGRAM must be console_program.cpp beside this file, which signals the
// event KAT_CONSOLE_EVENTS-ready when it has started and waits for
// KAT_CONSOLE_EVENTS-go before it runs the service under test. With
// --attach-first the launcher joins the program's console before "go", as a
// command prompt shares its console with the programs it starts; else only
// once the program has had two seconds to end by itself, since a second
// process on the console would change what is tried. With --plain PROGRAM
// is any program (kat.exe itself), which knows nothing of the events: it
// runs from its start, and has ten seconds from then to end by itself.
//
// It writes on standard output, each line ending in LF:
//   ended by itself | waited
//   screen: TEXT       each line of the console's screen buffer down to the
//                      last one that is not blank, without its trailing
//                      blanks, in UTF-8 (none once the console has gone)
//   cursor: ROW COLUMN where the console's cursor was, from 0
//   exit: CODE         the program's exit code, after Enter if it waited
// When it fails itself, it writes a line "console_launcher: ..." on standard
// error and ends with 100; else with 0.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kLauncherFailed = 100;
constexpr DWORD kStartLimitMs = 60 * 1000;
// How long the program has to end by itself once it may run the service:
// far longer than a service that does not wait takes.
constexpr DWORD kSettleMs = 2000;
// The same from the start of a program that signals nothing: its own start
// under Wine, with a new console, is in it as well.
constexpr DWORD kPlainSettleMs = 10 * 1000;
constexpr DWORD kEndLimitMs = 30 * 1000;

// The launcher's own standard output and error, taken before it joins a
// console, which may give it other standard handles.
HANDLE own_output = nullptr;
HANDLE own_error = nullptr;

void write_out(HANDLE handle, std::string_view text) {
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

[[noreturn]] void fail(std::string_view what, DWORD error = GetLastError()) {
  std::string line = "console_launcher: ";
  line.append(what);
  if (error != 0) line.append(" (Windows error ").append(std::to_string(error)).append(")");
  line.append("\r\n");
  write_out(own_error, line);
  ExitProcess(kLauncherFailed);
}

std::wstring wide(std::string_view text) {
  std::wstring result(text.size(), L'\0');
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       result.data(), static_cast<int>(result.size()));
  result.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return result;
}

std::string utf8(std::wstring_view text) {
  std::string result(text.size() * 3, '\0');
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          static_cast<int>(result.size()), nullptr, nullptr);
  result.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return result;
}

HANDLE event(const std::string& name) {
  const HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  if (handle == nullptr) fail("CreateEvent");
  return handle;
}

void attach(DWORD process) {
  FreeConsole();  // a process is on one console at most
  if (!AttachConsole(process)) fail("AttachConsole");
}

HANDLE console_file(const wchar_t* name) {
  const HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail("opening the console");
  return handle;
}

// The screen's lines down to the last that is not blank, and the cursor.
std::string screen() {
  const HANDLE output = console_file(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) fail("GetConsoleScreenBufferInfo");
  std::vector<std::string> lines;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD count = 0;
    if (!ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), {0, y},
                                     &count)) {
      fail("ReadConsoleOutputCharacter");
    }
    std::wstring_view text(row.data(), count);
    text = text.substr(0, text.find_last_not_of(L' ') + 1);
    lines.push_back(utf8(text));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string shown;
  for (const std::string& line : lines) shown += "screen: " + line + "\n";
  shown += "cursor: " + std::to_string(info.dwCursorPosition.Y) + " " +
           std::to_string(info.dwCursorPosition.X) + "\n";
  CloseHandle(output);
  return shown;
}

void press_enter() {
  const HANDLE input = console_file(L"CONIN$");
  INPUT_RECORD keys[2]{};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  if (!WriteConsoleInputW(input, keys, 2, &written) || written != 2) fail("WriteConsoleInput");
  CloseHandle(input);
}

}  // namespace

int main(int argc, char** argv) {
  own_output = GetStdHandle(STD_OUTPUT_HANDLE);
  own_error = GetStdHandle(STD_ERROR_HANDLE);
  int first = 1;
  const bool attach_first = argc > 1 && std::string_view(argv[1]) == "--attach-first";
  const bool plain = argc > 1 && std::string_view(argv[1]) == "--plain";
  if (attach_first || plain) ++first;
  if (argc <= first) {
    fail("usage: console_launcher [--attach-first | --plain] PROGRAM [ARGUMENT...]", 0);
  }

  const std::string base = "kat-console-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = event(base + "-ready");
  const HANDLE go = event(base + "-go");
  // A plain program's environment is the launcher's, as Explorer's is.
  if (!plain && !SetEnvironmentVariableA("KAT_CONSOLE_EVENTS", base.c_str())) {
    fail("SetEnvironmentVariable");
  }

  std::wstring command_line;
  for (int i = first; i < argc; ++i) {
    if (i > first) command_line += L' ';
    command_line += L'"' + wide(argv[i]) + L'"';
  }
  const std::wstring program = wide(argv[first]);
  // No handles given: the program's standard streams are its new console.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process)) {
    fail("CreateProcess");
  }
  CloseHandle(process.hThread);

  if (!plain) {
    const HANDLE started[] = {ready, process.hProcess};
    if (WaitForMultipleObjects(2, started, FALSE, kStartLimitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, kLauncherFailed);
      fail("the program did not signal that it had started", 0);
    }
    if (attach_first) attach(process.dwProcessId);
    if (!SetEvent(go)) fail("SetEvent");
  }

  const HANDLE out = own_output;
  const bool ended =
      WaitForSingleObject(process.hProcess, plain ? kPlainSettleMs : kSettleMs) == WAIT_OBJECT_0;
  write_out(out, ended ? "ended by itself\n" : "waited\n");
  if (!ended && !attach_first) attach(process.dwProcessId);
  // A console that no process is on any more has gone with its screen.
  if (!ended || attach_first) write_out(out, screen());
  if (!ended) {
    press_enter();
    if (WaitForSingleObject(process.hProcess, kEndLimitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, kLauncherFailed);
      fail("the program did not end after Enter", 0);
    }
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.hProcess, &exit_code)) fail("GetExitCodeProcess");
  write_out(out, "exit: " + std::to_string(exit_code) + "\n");
  return 0;
}
