#include "dialogue.hpp"

#include <string_view>

#include "angle.hpp"
#include "failure.hpp"

namespace kat {
namespace {

void write_line(Console& console, std::string_view text) {
  console.write_text(text);
  console.write_line_end();
  check_io(console.take_result());
}

double ask_coordinate(Console& console, std::string_view prompt) {
  write_line(console, prompt);
  const NumberValue number = console.read_number();
  // Beyond the double range: the run ends before the rest of the line is read.
  if (number.error == NumberError::out_of_range) raise_overflow();
  console.skip_line();
  check_io(console.take_result());
  return number.value;
}

double azimuth_to(Console& console, double x0, double y0, double xk, double yk) {
  const Differences direction = differences(x0, y0, xk, yk);
  check_floating_point();
  write_line(console, "");
  const double result = azimuth(direction);
  check_floating_point();
  return result;
}

}  // namespace

void find_angle(Console& console) {
  const double x0 = ask_coordinate(console, "Podaj wspolrzedna X punktu 0 ");
  const double y0 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 0 ");
  const double x1 = ask_coordinate(console, "Podaj wspolrzedna X punktu 1 ");
  const double y1 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 1 ");
  const double x2 = ask_coordinate(console, "Podaj wspolrzedna X punktu 2 ");
  const double y2 = ask_coordinate(console, "Podaj wspolrzedna Y punktu 2 ");

  const double a1 = azimuth_to(console, x0, y0, x1, y1);
  const double a2 = azimuth_to(console, x0, y0, x2, y2);
  const double alpha = angle(a1, a2);
  check_floating_point();

  console.write_text("Szukany kat = ");
  console.write_fixed(alpha, 7, 4);
  console.write_text(" gradow");
  console.write_line_end();
  check_io(console.take_result());
  for (int line = 0; line < 5; ++line) write_line(console, "");

  console.write_text("*Nacisnij Enter, aby wyjsc z programu*");
  console.end_write();
  check_io(console.take_result());

  console.skip_line();  // the wait for Enter
  check_io(console.take_result());

  // The last buffered bytes; losing them is a failure like any other write.
  console.flush_output();
  check_io(console.take_result());
}

}  // namespace kat
