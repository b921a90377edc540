// A test program: starts kat.exe with standard handles that a Linux shell
// running it under Wine cannot give it (no handle at all, an invalid one,
// Windows pipes, the wrong end of a pipe) and hands back what it wrote and
// its exit code.
//
//   launcher INPUT OUTPUT ERROR PROGRAM
//
// INPUT, OUTPUT and ERROR each name the handle that PROGRAM gets:
//   pipe       for INPUT, a pipe holding everything on the launcher's own
//              standard input, its writing end closed before the start, so
//              that the input ends there; for OUTPUT and ERROR, a pipe that
//              the launcher reads once PROGRAM has ended and copies to its own
//              standard output or standard error
//   no-reader  for OUTPUT and ERROR, a pipe whose reading end is closed
//              before the start
//   full       for OUTPUT and ERROR, a pipe that does not wait (PIPE_NOWAIT),
//              filled before the start and never read: a write to it
//              succeeds and takes no bytes
//   wrong-end  the end of a pipe that cannot be used that way: its writing
//              end for INPUT, its reading end for OUTPUT and ERROR
//   null       no handle (NULL)
//   invalid    INVALID_HANDLE_VALUE
//
// The launcher ends with PROGRAM's exit code. When it fails itself, it writes
// a line "launcher: ..." on standard error and ends with 100.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr UINT kLauncherFailed = 100;

// Room in every pipe: far more than kat reads or writes in a whole run (a few
// hundred bytes), so that the input is all in its pipe before the start and
// the output waits in its pipe until the program has ended.
constexpr DWORD kPipeSize = 64 * 1024;

constexpr DWORD kTimeLimitMs = 60 * 1000;

// The buffer of the pipe that is filled before the start.
constexpr DWORD kFullPipeSize = 4096;

[[noreturn]] void fail(std::string_view what, DWORD error = GetLastError()) {
  std::string line = "launcher: ";
  line.append(what);
  if (error != 0) line.append(" (Windows error ").append(std::to_string(error)).append(")");
  line.append("\r\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  ExitProcess(kLauncherFailed);
}

void write_all(HANDLE handle, std::string_view data, std::string_view what) {
  while (!data.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) ||
        written == 0) {
      fail(what);
    }
    data.remove_prefix(written);
  }
}

// Everything up to the end of a file or pipe.
std::string read_all(HANDLE handle, std::string_view what) {
  std::string data;
  char block[4096];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(handle, block, sizeof block, &count, nullptr)) {
      // Every writing end of the pipe has closed.
      if (GetLastError() == ERROR_BROKEN_PIPE) return data;
      fail(what);
    }
    if (count == 0) return data;
    data.append(block, count);
  }
}

struct Pipe {
  HANDLE read;
  HANDLE write;
};

// A pipe whose ends the program does not inherit.
Pipe make_pipe() {
  Pipe pipe{};
  if (!CreatePipe(&pipe.read, &pipe.write, nullptr, kPipeSize)) fail("CreatePipe");
  return pipe;
}

HANDLE inherited(HANDLE handle) {
  if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    fail("SetHandleInformation");
  }
  return handle;
}

bool is_real(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct Stream {
  HANDLE child = nullptr;   // the program's handle
  HANDLE copied = nullptr;  // for a `pipe` OUTPUT or ERROR: the end the launcher reads
};

// A named pipe in the mode that does not wait, filled up: a write to its
// writing end returns at once, having taken nothing. The reading end stays
// open, unread, until the launcher ends.
HANDLE full_pipe() {
  const std::string name =
      "\\\\.\\pipe\\kat-launcher-full-" + std::to_string(GetCurrentProcessId());
  const HANDLE reader =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0,
                       kFullPipeSize, 0, nullptr);
  if (reader == INVALID_HANDLE_VALUE) fail("CreateNamedPipe");
  const HANDLE writer =
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (writer == INVALID_HANDLE_VALUE) fail("opening the named pipe");
  DWORD mode = PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(writer, &mode, nullptr, nullptr)) fail("SetNamedPipeHandleState");
  const std::string filler(kFullPipeSize, 'x');
  for (int round = 0;; ++round) {
    DWORD written = 0;
    if (!WriteFile(writer, filler.data(), kFullPipeSize, &written, nullptr))
      fail("filling the pipe");
    if (written == 0) return writer;
    if (round == 1000) fail("the pipe does not fill", 0);
  }
}

Stream stream_for(std::string_view kind, bool input) {
  if (kind == "null") return {nullptr, nullptr};
  if (kind == "full" && !input) return {inherited(full_pipe()), nullptr};
  if (kind == "invalid") return {INVALID_HANDLE_VALUE, nullptr};
  const bool known = kind == "pipe" || kind == "wrong-end" || (kind == "no-reader" && !input);
  if (!known) fail(std::string("no handle kind ").append(kind).append(" for this stream"), 0);
  const Pipe pipe = make_pipe();
  // The launcher keeps the end that the program would use.
  if (kind == "wrong-end") return {inherited(input ? pipe.write : pipe.read), nullptr};
  if (!input) {
    if (kind == "no-reader") CloseHandle(pipe.read);
    return {inherited(pipe.write), kind == "pipe" ? pipe.read : nullptr};
  }
  const std::string data = read_all(GetStdHandle(STD_INPUT_HANDLE), "reading its own input");
  if (data.size() > kPipeSize) fail("more input than a pipe holds", 0);
  write_all(pipe.write, data, "writing the input pipe");
  CloseHandle(pipe.write);
  return {inherited(pipe.read), nullptr};
}

void copy(const Stream& stream, DWORD own) {
  if (stream.copied == nullptr) return;
  write_all(GetStdHandle(own), read_all(stream.copied, "reading the program's output"),
            "writing its own output");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) fail("usage: launcher INPUT OUTPUT ERROR PROGRAM", 0);
  const Stream input = stream_for(argv[1], true);
  const Stream output = stream_for(argv[2], false);
  const Stream error = stream_for(argv[3], false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.child;
  startup.hStdOutput = output.child;
  startup.hStdError = error.child;
  std::string command_line = std::string("\"") + argv[4] + "\"";
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[4], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    fail("CreateProcess");
  }
  CloseHandle(process.hThread);
  // The program alone holds its ends now: its pipes end when it ends.
  for (const Stream* stream : {&input, &output, &error}) {
    if (is_real(stream->child)) CloseHandle(stream->child);
  }

  if (WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, kLauncherFailed);
    fail("the program did not end within a minute", 0);
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.hProcess, &exit_code)) fail("GetExitCodeProcess");
  copy(output, STD_OUTPUT_HANDLE);
  copy(error, STD_ERROR_HANDLE);
  ExitProcess(exit_code);
}
