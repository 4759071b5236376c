// US Standard Atmosphere 1976. The layers are defined in geopotential height
// H = r0 Z / (r0 + Z) (r0 = 6356.766 km), so the geometric altitude Z is
// converted first; forgetting this puts 11 km at 216.77 K instead of 216.65 K.
// Above 86 km geometric the air thins exponentially with the local isothermal
// scale height, continuous in value with the table.
#include "atmosphere.h"

#include <cmath>

namespace host {

namespace {
constexpr double kR0 = 6356766.0;         // effective earth radius for H [m]
constexpr double kG0 = 9.80665;           // [m/s2]
constexpr double kRstar = 8314.32;        // [J/(kmol K)]
constexpr double kM0 = 28.9644;           // [kg/kmol]
constexpr double kRair = kRstar / kM0;    // 287.053 J/(kg K)
constexpr double kGamma = 1.4;
constexpr double kTopZ = 86000.0;         // end of the table, geometric [m]

struct Layer {
  double Hb, Lb;  // base geopotential height [m], lapse rate [K/m]
  double Tb, Pb;  // base temperature and pressure, filled once
};

struct Table {
  Layer L[8] = {{0, -0.0065, 0, 0},     {11000, 0.0, 0, 0},    {20000, 0.001, 0, 0},
                {32000, 0.0028, 0, 0},  {47000, 0.0, 0, 0},    {51000, -0.0028, 0, 0},
                {71000, -0.002, 0, 0},  {84852, 0.0, 0, 0}};
  AtmState top;   // at 86 km geometric
  double topH;    // scale height of the tail [m]
  Table() {
    L[0].Tb = 288.15;
    L[0].Pb = 101325.0;
    for (int i = 1; i < 8; ++i) {
      const Layer& b = L[i - 1];
      L[i].Tb = b.Tb + b.Lb * (L[i].Hb - b.Hb);
      L[i].Pb = pressure(b, L[i].Hb);
    }
    top = table(kTopZ);
    double g = kG0 * std::pow(kR0 / (kR0 + kTopZ), 2);
    topH = kRair * top.T / g;
  }
  static double pressure(const Layer& b, double H) {
    if (b.Lb == 0) return b.Pb * std::exp(-kG0 * kM0 * (H - b.Hb) / (kRstar * b.Tb));
    double T = b.Tb + b.Lb * (H - b.Hb);
    return b.Pb * std::pow(b.Tb / T, kG0 * kM0 / (kRstar * b.Lb));
  }
  AtmState table(double Z) const {
    double H = kR0 * Z / (kR0 + Z);
    int i = 0;
    while (i < 7 && H >= L[i + 1].Hb) ++i;
    const Layer& b = L[i];
    double T = b.Tb + b.Lb * (H - b.Hb);
    double p = pressure(b, H);
    return {T, p, p / (kRair * T), std::sqrt(kGamma * kRair * T)};
  }
};

const Table& tab() {
  static const Table t;
  return t;
}
}  // namespace

AtmState atmosphere(double alt) {
  const Table& t = tab();
  if (alt <= kTopZ) return t.table(alt);
  double f = std::exp(-(alt - kTopZ) / t.topH);
  return {t.top.T, t.top.p * f, t.top.rho * f, t.top.a};
}

}  // namespace host
