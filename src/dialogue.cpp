#include "dialogue.hpp"

#include <string_view>

#include "angle.hpp"
#include "failure.hpp"
#include "fixed_field.hpp"
#include "number_reader.hpp"

namespace kat {
namespace {

void write_line(Console& console, std::string_view text) {
  console.write_text(text);
  console.write_line_end();
  check_io(console.take_result());
}

// The prompt line, then the coordinate: its text read and judged, and the
// rest of its line dropped.
double ask_coordinate(Console& console, std::string_view prompt) {
  write_line(console, prompt);
  // One byte more than the longest number, to tell an over-long text.
  char text[kMaxNumberText + 1];
  const std::string_view word = console.read_word(text);
  // Without a word, the failed or ended input is the statement's result.
  const NumberValue number = word.empty() ? NumberValue{} : read_number(word);
  switch (number.error) {
    case NumberError::none:
      break;
    case NumberError::malformed:
    case NumberError::too_long:
      console.fail(IoResult::program(io_result::kInvalidNumber));
      break;
    case NumberError::out_of_range:
      // The run ends before the rest of the line is read.
      raise_overflow();
  }
  console.skip_line();
  check_io(console.take_result());
  return number.value;
}

// The azimuth of the direction from point 0 to point k, with the empty line
// that precedes each result. The line goes out between the two steps, so
// a failure of the differences (an overflow) is reported before it and a
// failure of the azimuth (coincident points) after it: what stands on
// standard output before the report depends on which step failed.
double azimuth_to(Console& console, double x0, double y0, double xk, double yk) {
  const Differences direction = differences(x0, y0, xk, yk);
  check_floating_point();
  write_line(console, "");
  const double result = azimuth(direction);
  check_floating_point();
  return result;
}

}  // namespace

void run_dialogue(Console& console) {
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
  console.write_text(format_fixed(alpha, 7, 4).text());
  console.write_text(" gradow");
  console.write_line_end();
  check_io(console.take_result());
  for (int line = 0; line < 5; ++line) write_line(console, "");

  console.write_text("*Nacisnij Enter, aby wyjsc z programu*");
  console.flush_on_character_device();
  check_io(console.take_result());

  console.skip_line();  // the wait for Enter
  check_io(console.take_result());

  // The last buffered bytes; losing them is a failure like any other write.
  console.flush_output();
  check_io(console.take_result());
}

}  // namespace kat
