// The angle at a station point from plane coordinates, in grads (400 to the
// full turn), and the distances from the station. Azimuths are measured
// from the +X axis (north) towards the +Y axis (east). Pure functions, no
// I/O.
//
// Intermediate values are 80-bit extended and rounded to double where a
// value is stored. Faults are not reported here: an invalid operation or an
// overflow leaves its floating-point status flag raised for the caller to
// test, so these functions live in their own translation unit and the
// caller's test cannot be moved before their arithmetic.
#pragma once

#include "arithmetic/extended.hpp"

namespace kat {

// 200/pi evaluated in extended precision with pi as the nearest extended
// value: one extended unit below the extended value nearest to 200/pi.
// (0xfea5dd5c5a4a6111p-58)
inline constexpr Extended kGradsPerRadian = extended_from_bits(0x4004, 0xfea5dd5c5a4a6111);

// A point of the plane, as its coordinates were read.
struct PlanePoint {
  double x;  // north
  double y;  // east
};

struct Differences {
  double dx;  // Xk - X0
  double dy;  // Yk - Y0
};

// The differences of the direction from the station (x0, y0) to the target
// (xk, yk). Raises the overflow flag when a difference exceeds the double
// range and the invalid flag when infinities of the same sign meet.
Differences differences(double x0, double y0, double xk, double yk) noexcept;

// The azimuth of a direction, in [0, 400]. Raises the invalid flag for 0/0
// (the target coincides with the station) and for infinite/infinite.
double azimuth(Differences direction) noexcept;

// The horizontal distance of a direction, sqrt(dx^2 + dy^2). Raises the
// overflow flag when it exceeds the double range.
double distance(Differences direction) noexcept;

// The angle turned from the direction of azimuth a2 to that of azimuth a1,
// in [0, 400].
double angle(double a1, double a2) noexcept;

}  // namespace kat
