// The US Standard Atmosphere 1976 up to 86 km geometric altitude, with a smooth
// exponential tail above it (isothermal at the 86 km temperature).
#pragma once

namespace host {

struct AtmState {
  double T;    // temperature [K]
  double p;    // pressure [Pa]
  double rho;  // density [kg/m3]
  double a;    // speed of sound [m/s]
};

// alt: geometric altitude above the mean radius [m]. Below 0 the sea-level
// layer is extended downward.
AtmState atmosphere(double alt);

}  // namespace host
