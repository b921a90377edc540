#include "list/record.hpp"

#include "floating_point.hpp"
#include "io_result.hpp"
#include "list/fields.hpp"
#include "number_reader.hpp"

namespace kat {
namespace {

RecordFailure from_fault(FloatingPointFault fault) noexcept {
  switch (fault) {
    case FloatingPointFault::none:
      break;
    case FloatingPointFault::invalid_operation:
      return RecordFailure::invalid_operation;
    case FloatingPointFault::division_by_zero:
      return RecordFailure::division_by_zero;
    case FloatingPointFault::overflow:
      return RecordFailure::overflow;
  }
  return RecordFailure::none;
}

// The computation step by step, each step's faults tested before the next
// step runs, for a record whose computation raised a fault or found a
// flag raised before it: which step raised one decides the failure.
RecordAngle step_by_step(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept {
  take_floating_point_fault();  // a flag raised before the record is not its own
  RecordAngle result;
  const auto failed = [&result] {
    result.failure = from_fault(take_floating_point_fault());
    return result.failure != RecordFailure::none;
  };
  const Differences direction1 = differences(station.x, station.y, target1.x, target1.y);
  if (failed()) return result;
  const double azimuth1 = azimuth(direction1);
  if (failed()) return result;
  const Differences direction2 = differences(station.x, station.y, target2.x, target2.y);
  if (failed()) return result;
  const double azimuth2 = azimuth(direction2);
  if (failed()) return result;
  result.angle = angle(azimuth1, azimuth2);
  if (failed()) result.angle = 0.0;
  return result;
}

}  // namespace

RecordAngle angle_at_station(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept {
  // Every fault is masked, so the whole computation runs through and one
  // test of the flags serves the record that raised none, as nearly all do.
  // A flag left raised by an earlier reading only sends the record the
  // slow way, which clears it first and computes the record again.
  const double azimuth1 = azimuth(differences(station.x, station.y, target1.x, target1.y));
  const double azimuth2 = azimuth(differences(station.x, station.y, target2.x, target2.y));
  const double alpha = angle(azimuth1, azimuth2);
  if (take_floating_point_fault() == FloatingPointFault::none) return {alpha, RecordFailure::none};
  return step_by_step(station, target1, target2);
}

CoordinateValue read_coordinate(std::string_view text, char decimal_point) noexcept {
  const NumberValue number = read_number(text, decimal_point);
  switch (number.error) {
    case NumberError::none:
      return {number.value, RecordFailure::none};
    case NumberError::malformed:
    case NumberError::too_long:
      return {0.0, RecordFailure::invalid_number};
    case NumberError::out_of_range:
      break;
  }
  return {0.0, RecordFailure::overflow};
}

RecordAngle angle_from_texts(std::span<const std::string_view, 6> texts,
                             char decimal_point) noexcept {
  double coordinates[6];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const CoordinateValue coordinate = read_coordinate(texts[i], decimal_point);
    if (coordinate.failure != RecordFailure::none) return {0.0, coordinate.failure};
    coordinates[i] = coordinate.value;
  }
  return angle_at_station({coordinates[0], coordinates[1]}, {coordinates[2], coordinates[3]},
                          {coordinates[4], coordinates[5]});
}

std::string_view failure_reason(RecordFailure failure) noexcept {
  switch (failure) {
    case RecordFailure::none:
      break;
    case RecordFailure::invalid_number:
      return kInvalidNumberMessage;
    case RecordFailure::overflow:
      return fault_message(FloatingPointFault::overflow);
    case RecordFailure::invalid_operation:
      return fault_message(FloatingPointFault::invalid_operation);
    case RecordFailure::division_by_zero:
      return fault_message(FloatingPointFault::division_by_zero);
  }
  return {};
}

void RecordAnswer::set(bool failed, const std::string_view* parts, std::size_t count) noexcept {
  failed_ = failed;
  count_ = 0;
  if (failed) parts_[count_++] = "ERROR: ";
  for (std::size_t i = 0; i < count; ++i) parts_[count_++] = parts[i];
}

namespace {

// The angle with four decimals, as the dialogue writes it, without the
// padding of its field.
std::string_view angle_field(double angle, RecordAnswer& answer) noexcept {
  answer.angle_text = format_fixed(angle, 0, 4);
  return answer.angle_text.text();
}

void answer_coordinates(std::string_view line, char decimal_point, RecordAnswer& answer) noexcept {
  std::string_view texts[6];
  const std::size_t count = split_fields(line, texts);
  if (count != 6) {
    answer.count_text = integer_text(count);
    return answer.fail({"Expected 6 numbers, found ", answer.count_text.view()});
  }
  const RecordAngle result = angle_from_texts(texts, decimal_point);
  if (result.failure != RecordFailure::none) return answer.fail({failure_reason(result.failure)});
  answer.give({angle_field(result.angle, answer)});
}

void answer_names(std::string_view line, const PointTable& table, RecordAnswer& answer) noexcept {
  std::string_view names[3];
  const std::size_t count = split_fields(line, names);
  if (count != 3) {
    answer.count_text = integer_text(count);
    return answer.fail({"Expected 3 point names, found ", answer.count_text.view()});
  }
  const PlanePoint* points[3];
  for (std::size_t i = 0; i < 3; ++i) {
    points[i] = table.find(names[i]);
    if (points[i] == nullptr) return answer.fail({"Unknown point name \"", names[i], "\""});
  }
  const RecordAngle result = angle_at_station(*points[0], *points[1], *points[2]);
  if (result.failure != RecordFailure::none) return answer.fail({failure_reason(result.failure)});
  answer.give({names[0], " ", names[1], " ", names[2], " ", angle_field(result.angle, answer)});
}

}  // namespace

void answer_record(std::string_view line, const ListJob& job, RecordAnswer& answer) noexcept {
  if (job.points == nullptr) return answer_coordinates(line, job.decimal_point, answer);
  answer_names(line, *job.points, answer);
}

}  // namespace kat
