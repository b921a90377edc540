// kat: the horizontal angle at a station point from the plane coordinates
// of the station and two target points, in grads.
#include <string_view>

#include "angle.hpp"
#include "console.hpp"
#include "failure.hpp"
#include "platform.hpp"

namespace {

using kat::Console;

void write_line(Console& console, std::string_view text) {
  console.write_text(text);
  console.write_line_end();
  kat::check_io(console.take_result());
}

double ask_coordinate(Console& console, std::string_view prompt) {
  write_line(console, prompt);
  const kat::NumberValue number = console.read_number();
  // Beyond the double range: the run ends before the rest of the line is read.
  if (number.error == kat::NumberError::out_of_range) kat::raise_overflow();
  console.skip_line();
  kat::check_io(console.take_result());
  return number.value;
}

double azimuth_to(Console& console, double x0, double y0, double xk, double yk) {
  const kat::Differences direction = kat::differences(x0, y0, xk, yk);
  kat::check_floating_point();
  write_line(console, "");
  const double azimuth = kat::azimuth(direction);
  kat::check_floating_point();
  return azimuth;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  Console console;
  try {
    kat::platform::start();

    const double x0 = ask_coordinate(console, "Podaj wspolrzedna X punktu 0 ");
    const double y0 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 0 ");
    const double x1 = ask_coordinate(console, "Podaj wspolrzedna X punktu 1 ");
    const double y1 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 1 ");
    const double x2 = ask_coordinate(console, "Podaj wspolrzedna X punktu 2 ");
    const double y2 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 2 ");

    const double a1 = azimuth_to(console, x0, y0, x1, y1);
    const double a2 = azimuth_to(console, x0, y0, x2, y2);
    const double alpha = kat::angle(a1, a2);
    kat::check_floating_point();

    console.write_text("Szukany kat = ");
    console.write_fixed(alpha, 7, 4);
    console.write_text(" gradow");
    console.write_line_end();
    kat::check_io(console.take_result());
    for (int line = 0; line < 5; ++line) write_line(console, "");

    console.write_text("*Nacisnij Enter, aby wyjsc z programu*");
    console.end_write();
    kat::check_io(console.take_result());

    console.skip_line();  // the wait for Enter
    kat::check_io(console.take_result());

    // The last buffered bytes; losing them is a failure like any other write.
    console.flush_output();
    kat::check_io(console.take_result());
    return 0;
  } catch (const kat::Exception& failure) {
    return kat::report(failure, console, kat::platform::module_name(argv[0]));
  }
}
