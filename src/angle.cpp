#include "angle.hpp"

#include <cmath>

namespace kat {

Differences differences(double x0, double y0, double xk, double yk) noexcept {
  // Each difference is rounded to double when it is stored.
  return {static_cast<double>(static_cast<long double>(xk) - x0),
          static_cast<double>(static_cast<long double>(yk) - y0)};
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
  const double phi = static_cast<double>(std::atan(static_cast<long double>(dy) / dx));
  const long double grads = phi * kGradsPerRadian;
  // The scaled angle plus the quadrant's addend is rounded to double once.
  if (dx > 0.0 && dy > 0.0) return static_cast<double>(grads);
  if (dx < 0.0) return static_cast<double>(grads + 200.0L);
  if (dx > 0.0) return static_cast<double>(grads + 400.0L);
  return static_cast<double>(grads);
}

double distance(Differences direction) noexcept {
  const long double dx = direction.dx;
  const long double dy = direction.dy;
  // The squares, their sum and the root are extended; no square of a double
  // leaves the extended range. The root is rounded to double when stored.
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

double angle(double a1, double a2) noexcept {
  // Each step's result is rounded to double when it is stored.
  const double alpha = static_cast<double>(static_cast<long double>(a1) - a2);
  if (alpha < 0.0) return static_cast<double>(static_cast<long double>(alpha) + 400.0L);
  return alpha;
}

}  // namespace kat
