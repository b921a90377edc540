// kat: the horizontal angle at a station point from the plane coordinates
// of the station and two target points, in grads. Without arguments it
// asks for the six coordinates; with --list it computes a whole list.
#include "command_line.hpp"
#include "console.hpp"
#include "dialogue.hpp"
#include "failure.hpp"
#include "list/list_front_end.hpp"
#include "platform.hpp"
#include "report.hpp"
#include "usage.hpp"

int main(int argc, char** argv) {
  kat::Console console;
  try {
    kat::platform::start();
    const kat::CommandLine command_line =
        kat::parse_command_line(kat::platform::arguments(argc, argv));
    switch (command_line.front_end) {
      case kat::FrontEnd::dialogue:
        kat::run_dialogue(console);
        return 0;
      case kat::FrontEnd::list: {
        const int status = kat::run_list(command_line.list);
        // Started from Explorer, a file dropped on it: the answers are read
        // before the window closes.
        kat::platform::hold_own_console_window();
        return status;
      }
      case kat::FrontEnd::help:
        return kat::write_help();
      case kat::FrontEnd::version:
        return kat::write_version();
      case kat::FrontEnd::usage_error:
        break;
    }
    const int status = kat::report_usage_error(command_line);
    kat::platform::hold_own_console_window();
    return status;
  } catch (const kat::Exception& failure) {
    return kat::report(failure, console);
  }
}
