// One record of a list: the angle at its station point, or why it has
// none. Pure functions, no I/O.
//
// A record fails as the dialogue would with the same six coordinates: the
// first coordinate that is not a number or is beyond the double range, in
// the order X0 Y0 X1 Y1 X2 Y2, then the first floating-point fault of the
// computation, in the order differences 0->1, azimuth 0->1, differences
// 0->2, azimuth 0->2, angle.
#pragma once

#include <span>
#include <string_view>

#include "failure.hpp"

namespace kat {

enum class RecordFailure {
  none,               // the record has its angle
  invalid_number,     // a coordinate's text is not a number
  overflow,           // a coordinate or a difference beyond the double range
  invalid_operation,  // a target equal to the station, or infinities that meet
  division_by_zero,   // never raised by the angle's arithmetic; kept for completeness
};

struct PlanePoint {
  double x;
  double y;
};

struct RecordAngle {
  double angle = 0.0;  // in grads, in [0, 400]
  RecordFailure failure = RecordFailure::none;
};

// The angle at `station` from the direction to `target2` to the direction
// to `target1`, with the dialogue's arithmetic.
RecordAngle angle_at_station(PlanePoint station, PlanePoint target1, PlanePoint target2) noexcept;

// The angle from six coordinate texts X0 Y0 X1 Y1 X2 Y2, each read with the
// dialogue's number reader and the given decimal point.
RecordAngle angle_from_texts(std::span<const std::string_view, 6> texts,
                             char decimal_point) noexcept;

// A coordinate's text read as the record reads it; `failure` is none or
// one of the two failures of reading.
struct CoordinateValue {
  double value;
  RecordFailure failure;
};
CoordinateValue read_coordinate(std::string_view text, char decimal_point) noexcept;

// The reason a failed record gives, as the dialogue's failure report words it.
std::string_view failure_reason(RecordFailure failure) noexcept;

}  // namespace kat
