// What one run of the dialogue must do with a given input and platform
// setup, worked out from the program's documented rules on the whole input
// at once: which transfers it asks for and in which order, what reaches
// standard output, and how it ends. The fuzz target compares the real run
// with it.
#pragma once

#include <string>
#include <vector>

#include "memory_platform.hpp"

namespace kat::fuzz {

struct ExpectedRun {
  int status = 0;
  // The failure reported, when the status is 1.
  std::string failure_class;
  std::string failure_message;  // without its full stop
  std::string output;
  // The report's write is the last transfer; its size is left at -1, since
  // the location in it has a varying number of digits.
  std::vector<memory_platform::Transfer> transfers;
  int coordinates_read = 0;
  double coordinates[6] = {};  // X0, Y0, X1, Y1, X2, Y2
};

ExpectedRun expect_run(const memory_platform::Setup& setup);

// The report's message for a failed read or write with this errno.
std::string message_for_errno(int error);

}  // namespace kat::fuzz
