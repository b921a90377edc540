#include "angle.hpp"

namespace kat {

Differences differences(double x0, double y0, double xk, double yk) noexcept {
  // Each difference is rounded to double when it is stored.
  return {static_cast<double>(Extended(xk) - x0), static_cast<double>(Extended(yk) - y0)};
}

double azimuth(Differences direction) noexcept {
  const double dx = direction.dx;
  const double dy = direction.dy;
  if (dx == 0.0 && dy < 0.0) return 300.0;
  if (dx == 0.0 && dy > 0.0) return 100.0;
  if (dx > 0.0 && dy == 0.0) return 0.0;
  if (dx < 0.0 && dy == 0.0) return 200.0;

  // The reduced angle is rounded to double when it is stored; with dx and dy
  // both zero the quotient is 0/0, which raises the invalid flag.
  const double phi = static_cast<double>(extended_atan(Extended(dy) / dx));
  const Extended grads = Extended(phi) * kGradsPerRadian;
  // The scaled angle plus the quadrant's addend is rounded to double once.
  if (dx > 0.0 && dy > 0.0) return static_cast<double>(grads);
  if (dx < 0.0) return static_cast<double>(grads + Extended(200));
  if (dx > 0.0) return static_cast<double>(grads + Extended(400));
  return static_cast<double>(grads);
}

double distance(Differences direction) noexcept {
  const Extended dx = direction.dx;
  const Extended dy = direction.dy;
  // The squares, their sum and the root are extended; no square of a double
  // leaves the extended range. The root is rounded to double when stored.
  return static_cast<double>(extended_sqrt(dx * dx + dy * dy));
}

double angle(double a1, double a2) noexcept {
  // Each step's result is rounded to double when it is stored.
  const double alpha = static_cast<double>(Extended(a1) - a2);
  if (alpha < 0.0) return static_cast<double>(Extended(alpha) + Extended(400));
  return alpha;
}

}  // namespace kat
