// kat: the horizontal angle at a station point from the plane coordinates
// of the station and two target points, in grads.
#include "console.hpp"
#include "dialogue.hpp"
#include "failure.hpp"
#include "platform.hpp"
#include "report.hpp"

int main() {
  kat::Console console;
  try {
    kat::platform::start();
    kat::run_dialogue(console);
    return 0;
  } catch (const kat::Exception& failure) {
    return kat::report(failure, console);
  }
}
