// Tabulated lift of the fairing half. Each table starts at -180 degrees in equal
// steps and carries one entry past +180 (a copy of the one after -180), so the
// interpolation at exactly +180 never reads beyond the table.
#include "fairing_lift.h"

#include <cmath>

namespace {

const double verticalLift[38] = {
    -0.1, -0.5, -0.4, -0.1,                          // -180 .. -150
    0,    0,    0,    0,    0, 0, 0, 0, 0, 0,        // -140 .. -50
    -0.2, -0.6, -0.6, -0.4,                          // -40 .. -10
    0.2,  0.5,  0.9,  0.8,  0.2,                     // 0 .. 40
    0,    0,    0,    0,    0, 0, 0, 0, 0,           // 50 .. 130
    0.1,  0.4,  0.5,  0.3,  -0.1, -0.5,              // 140 .. 190
};

const double horizontalLift[10] = {0, 0.4, 0, -0.4, 0, 0.4, 0, -0.4, 0, 0.4};  // -180 .. 225 by 45

// Linear interpolation in a table indexed by (alpha + pi) / step. The host
// hands angles in [-pi, pi]; anything outside (or not a number) is held at the
// table's ends rather than read past them.
double interpolate(const double* table, int n, double step, double alpha) {
  double x = (alpha + PI) / step;
  if (!(x >= 0)) x = 0;
  if (x > n - 1) x = n - 1;
  int i = static_cast<int>(x);
  if (i > n - 2) i = n - 2;
  double f = x - i;
  return (1 - f) * table[i] + f * table[i + 1];
}

}  // namespace

void VerticalLiftCoeff(VESSEL*, double aoa, double M, double, void*, double* cl, double* cm, double* cd) {
  static const double step = 10.0 * RAD;
  *cl = interpolate(verticalLift, 38, step, aoa);
  *cm = 0.0;
  double s = std::sin(aoa);
  *cd = 0.03 + 0.4 * s * s + oapiGetInducedDrag(*cl, 1.0, 0.5) + oapiGetWaveDrag(M, 0.75, 1.0, 1.1, 0.04);
}

void HorizontalLiftCoeff(VESSEL*, double aoa, double M, double, void*, double* cl, double* cm, double* cd) {
  static const double step = 45.0 * RAD;
  *cl = interpolate(horizontalLift, 10, step, aoa);
  *cm = 0.0;
  *cd = 0.03 + oapiGetInducedDrag(*cl, 1.5, 0.6) + oapiGetWaveDrag(M, 0.75, 1.0, 1.1, 0.04);
}
