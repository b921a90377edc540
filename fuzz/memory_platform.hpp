// The platform services over memory, for the fuzz targets: standard input is
// read from a byte buffer in chunks of a chosen size, by the console and as
// a file alike, standard output and standard error are appended to strings,
// and a stream can be made unusable or a read or write made to fail. The
// only files that can be opened by name are those the setup holds. The
// platform functions are free functions, so the state is one global object;
// reset() starts every run afresh.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform.hpp"

namespace kat::memory_platform {

inline constexpr std::size_t kNever = static_cast<std::size_t>(-1);
// An output error that is no error number: the write makes no progress.
inline constexpr int kNoProgress = 0;

// How many bytes each read delivers at most, like a pipe that a writer
// fills in pieces of one size or of changing sizes.
struct ReadPlan {
  static constexpr int kKinds = 8;
  int kind = 0;  // 0 to kKinds - 1
  std::size_t chunk(std::size_t call) const noexcept;
};

// A file that can be opened by its name, read in the same pieces as
// standard input.
struct NamedFile {
  std::string_view name;
  std::string_view content;
};

struct Setup {
  std::string_view input;
  // The files that open_for_reading finds (they must outlive the run);
  // any other name is not found. Their reads are not recorded as
  // transfers and never fail.
  std::span<const NamedFile> files;
  ReadPlan reads;
  bool input_bound = true;
  bool output_bound = true;
  platform::Device output_device = platform::Device::file_or_pipe;
  // Whether standard output is a terminal, where the list writes each line
  // at once; only a character device can be one.
  bool output_terminal = false;
  // A read that starts at this input offset or later fails with input_error.
  std::size_t input_fault_at = kNever;
  int input_error = 0;
  // Standard output takes this many bytes: the write that would go past it
  // writes the bytes that fit, and the next write fails with output_error,
  // or writes nothing when that is kNoProgress.
  std::size_t output_budget = kNever;
  int output_error = 0;
  std::string_view executable_path = "kat";
};

// One transfer the program asked the platform for, in the order asked.
struct Transfer {
  enum class Kind { read, write_output, write_error };
  Kind kind;
  // read: bytes delivered, 0 at the end of the input, -1 failed;
  // writes: bytes asked to be written.
  long size;
  bool operator==(const Transfer&) const = default;
};

struct Record {
  std::string output;  // what reached standard output
  std::string error;   // what reached standard error
  std::vector<Transfer> transfers;
  std::size_t largest_read_request = 0;
  int input_binds = 0;
  int output_binds = 0;
};

// Starts a run: the setup is kept (its input must outlive the run) and the
// record emptied.
void reset(const Setup& setup);

const Record& record() noexcept;

}  // namespace kat::memory_platform
