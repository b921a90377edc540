#include "list/record.hpp"

#include "angle.hpp"
#include "io_result.hpp"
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
// step runs, for a record whose computation raised a fault: which step
// raised it decides the failure.
RecordFailure first_fault(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept {
  take_floating_point_fault();
  RecordFailure failure = RecordFailure::none;
  const auto failed = [&failure] {
    failure = from_fault(take_floating_point_fault());
    return failure != RecordFailure::none;
  };
  const Differences direction1 = differences(station.x, station.y, target1.x, target1.y);
  if (failed()) return failure;
  const double azimuth1 = azimuth(direction1);
  if (failed()) return failure;
  const Differences direction2 = differences(station.x, station.y, target2.x, target2.y);
  if (failed()) return failure;
  const double azimuth2 = azimuth(direction2);
  if (failed()) return failure;
  angle(azimuth1, azimuth2);
  failed();
  return failure;
}

}  // namespace

RecordAngle angle_at_station(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept {
  // Every fault is masked, so the whole computation runs through and one
  // test of the flags serves the record that raised none, as nearly all do.
  // A flag left raised by an earlier reading only sends the record the
  // slow way, which clears it first.
  const double azimuth1 = azimuth(differences(station.x, station.y, target1.x, target1.y));
  const double azimuth2 = azimuth(differences(station.x, station.y, target2.x, target2.y));
  const double alpha = angle(azimuth1, azimuth2);
  if (take_floating_point_fault() == FloatingPointFault::none) return {alpha, RecordFailure::none};
  return {0.0, first_fault(station, target1, target2)};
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

}  // namespace kat
