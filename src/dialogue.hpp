// The dialogue of one run: the six coordinates asked for and read, the
// angle written, and the wait for Enter.
#pragma once

#include "console.hpp"

namespace kat {

// Runs the dialogue on `console`. Any failure, of the streams or of the
// arithmetic, is raised as an Exception before the next step starts.
void run_dialogue(Console& console);

}  // namespace kat
