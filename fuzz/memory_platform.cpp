#include "memory_platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <cstring>

// The ELF header of this executable; its address is where it was loaded.
extern "C" const char __ehdr_start[];

namespace kat {
namespace memory_platform {
namespace {

struct State {
  Setup setup;
  Record record;
  std::size_t delivered = 0;  // input bytes handed out so far
  std::size_t read_calls = 0;
  // For each named file: the bytes handed out and the reads since it was
  // opened.
  std::vector<std::size_t> file_delivered;
  std::vector<std::size_t> file_read_calls;
};

State& state() noexcept {
  static State instance;
  return instance;
}

void note_transfer(Transfer::Kind kind, long size) {
  std::vector<Transfer>& transfers = state().record.transfers;
  transfers.push_back({kind, size});
}

}  // namespace

std::size_t ReadPlan::chunk(std::size_t call) const noexcept {
  switch (kind) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    case 4:
      return 17;
    case 5:
      return 64;
    case 6:
      return 127;
    case 7:
      return (call * 37 + 11) % 128 + 1;
    default:
      return 128;
  }
}

void reset(const Setup& setup) {
  State& current = state();
  current.setup = setup;
  current.record.output.clear();
  current.record.error.clear();
  current.record.transfers.clear();
  current.record.largest_read_request = 0;
  current.record.input_binds = 0;
  current.record.output_binds = 0;
  current.delivered = 0;
  current.read_calls = 0;
  current.file_delivered.assign(setup.files.size(), 0);
  current.file_read_calls.assign(setup.files.size(), 0);
}

const Record& record() noexcept {
  return state().record;
}

}  // namespace memory_platform

namespace platform {

using memory_platform::state;
using memory_platform::Transfer;

void start() noexcept {
  // As on a real process start: extended precision, rounding to nearest,
  // every fault masked and no flag left over from an earlier run.
  std::fesetenv(FE_DFL_ENV);
}

bool bind(StandardStream stream, Device& device) noexcept {
  memory_platform::State& current = state();
  switch (stream) {
    case StandardStream::input:
      ++current.record.input_binds;
      device = Device::file_or_pipe;
      return current.setup.input_bound;
    case StandardStream::output:
      ++current.record.output_binds;
      device = current.setup.output_device;
      return current.setup.output_bound;
    case StandardStream::error:
      break;
  }
  device = Device::file_or_pipe;
  return true;
}

namespace {

// The handle of standard input read as a file; a named file's handle is
// its index in the setup's files plus one.
constexpr FileHandle kStandardInputFile = 0;

// The index of a named file's handle, or kNever.
std::size_t named_file(FileHandle file) noexcept {
  const std::size_t files = state().setup.files.size();
  if (file < 1 || static_cast<std::size_t>(file) > files) return memory_platform::kNever;
  return static_cast<std::size_t>(file) - 1;
}

}  // namespace

bool is_terminal(StandardStream stream) noexcept {
  const memory_platform::Setup& setup = state().setup;
  return stream == StandardStream::output && setup.output_terminal &&
         setup.output_device == Device::character;
}

std::span<const char*> arguments(int argc, char** argv) noexcept {
  if (argc < 2) return {};
  return {const_cast<const char**>(argv + 1), static_cast<std::size_t>(argc - 1)};
}

FileHandle standard_input_file() noexcept {
  return kStandardInputFile;
}

OpenedFile open_for_reading(const char* path) noexcept {
  memory_platform::State& current = state();
  const std::span<const memory_platform::NamedFile> files = current.setup.files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].name == path) {
      current.file_delivered[i] = 0;
      current.file_read_calls[i] = 0;
      return {true, static_cast<FileHandle>(i + 1), 0};
    }
  }
  return {false, -1, ENOENT};
}

void close_file(FileHandle) noexcept {}

Moved read_file(FileHandle file, char* buffer, std::size_t capacity) noexcept {
  if (const std::size_t index = named_file(file); index != memory_platform::kNever) {
    memory_platform::State& current = state();
    const std::string_view content = current.setup.files[index].content;
    std::size_t& delivered = current.file_delivered[index];
    const std::size_t size =
        std::min({capacity, current.setup.reads.chunk(current.file_read_calls[index]++),
                  content.size() - delivered});
    std::memcpy(buffer, content.data() + delivered, size);
    delivered += size;
    return {static_cast<std::ptrdiff_t>(size), 0};
  }
  // As on Linux, where a closed standard input is a descriptor not open.
  if (file != kStandardInputFile || !state().setup.input_bound) return {-1, EBADF};
  memory_platform::State& current = state();
  const memory_platform::Setup& setup = current.setup;
  current.record.largest_read_request = std::max(current.record.largest_read_request, capacity);
  const std::size_t call = current.read_calls++;
  if (current.delivered >= setup.input_fault_at) {
    memory_platform::note_transfer(Transfer::Kind::read, -1);
    return {-1, setup.input_error};
  }
  // A chunk never reaches past the fault, so that the failing read is the
  // one that starts there.
  const std::size_t size =
      std::min({capacity, setup.reads.chunk(call), setup.input.size() - current.delivered,
                setup.input_fault_at - current.delivered});
  std::memcpy(buffer, setup.input.data() + current.delivered, size);
  current.delivered += size;
  memory_platform::note_transfer(Transfer::Kind::read, static_cast<long>(size));
  return {static_cast<std::ptrdiff_t>(size), 0};
}

Moved write_some(StandardStream stream, const char* data, std::size_t size) noexcept {
  memory_platform::State& current = state();
  memory_platform::Record& record = current.record;
  if (stream != StandardStream::output) {
    // The report: one transfer however many calls it takes.
    if (!record.transfers.empty() && record.transfers.back().kind == Transfer::Kind::write_error) {
      record.transfers.back().size += static_cast<long>(size);
    } else {
      memory_platform::note_transfer(Transfer::Kind::write_error, static_cast<long>(size));
    }
    record.error.append(data, size);
    return {static_cast<std::ptrdiff_t>(size), 0};
  }
  memory_platform::note_transfer(Transfer::Kind::write_output, static_cast<long>(size));
  const std::size_t budget = current.setup.output_budget;
  const std::size_t room = budget > record.output.size() ? budget - record.output.size() : 0;
  if (room == 0) {
    if (current.setup.output_error == memory_platform::kNoProgress) return {0, 0};
    return {-1, current.setup.output_error};
  }
  // As a real device does: what fits now, and the failure at the next call.
  const std::size_t count = std::min(size, room);
  record.output.append(data, count);
  return {static_cast<std::ptrdiff_t>(count), 0};
}

std::string_view executable_path() noexcept {
  return state().setup.executable_path;
}

std::uintptr_t image_base() noexcept {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

}  // namespace platform
}  // namespace kat
