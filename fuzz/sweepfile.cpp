// Sweep files (TOML): any text is read as a sweep or refused with a message
// naming the file and line. A sweep that is read can be flown: every launch it
// counts has inputs that `talvor fly` would take, and draws the host can fly.
#include <cmath>
#include <cstring>

#include "support.h"
#include "sweep/sweepfile.h"

namespace {

void checkLaunch(const sweep::Sweep& s, long number) {
  const sweep::Launch l = s.launch(number);
  const std::string which = "launch " + std::to_string(number) + ": ";
  if (l.number != number) fuzz::fail(which + "numbered " + std::to_string(l.number));
  if (!std::strchr("MCHELSB", l.variant) || l.variant == '\0') fuzz::fail(which + "no such variant");
  for (double x : {l.payloadT, l.apogeeKm, l.perigeeKm, l.incDeg, l.glimit, l.gtvacc, l.dt})
    if (!std::isfinite(x)) fuzz::fail(which + "an input that is not a number");
  // The limits of `talvor fly --dt` and `--clock`.
  if (l.dt < 1e-4 || l.dt > 10) fuzz::fail(which + "dt_s " + std::to_string(l.dt) + " that --dt refuses");
  if (l.clock < 0 || l.clock > 1000000000000) fuzz::fail(which + "clock " + std::to_string(l.clock) + " that --clock refuses");
  // Its draws are numbers, and the host is handed factors it can fly with.
  for (const sweep::Draw& d : l.draws)
    if (!std::isfinite(d.value)) fuzz::fail(which + "draw " + d.name + " is not a number");
  const host::Dispersion h = sweep::hostDispersion(l.draws);
  for (double f : {h.thrust.all, h.isp.all, h.propellant.all, h.dryMass, h.drag, h.density.scale})
    if (!std::isfinite(f) || f <= 0) fuzz::fail(which + "a dispersion factor " + std::to_string(f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string err;
  const auto s = sweep::parse(std::string(fuzz::asText(data, size)), "fuzz.toml", &err);
  if (!s) {
    if (err.rfind("fuzz.toml:", 0) != 0) fuzz::fail("a refused sweep's message does not name its file: " + err);
    return 0;
  }
  const long n = s->size();
  if (n < 0) fuzz::fail("a sweep of " + std::to_string(n) + " launches");
  for (long k : {1L, n / 2, n})
    if (k >= 1) checkLaunch(*s, k);
  return 0;
}
