// Contrails that follow the altitude, and the sound cues.
#include "core/Launcher.h"
#include "core/sound.h"

#include <cstdio>

namespace talvor {

namespace {
constexpr double kContrailPeriod = 0.8;   // s between two sets
constexpr double kContrailOverlap = 0.7;  // s before the next set when the older one goes
constexpr double kTimeEps = 1e-9;         // s; summed step lengths must not miss a deadline

// Waves of the six cue slots, in slot order.
const char* const kWaves[6] = {
    "Sound\\Talvor\\countdown-30_un.wav", "Sound\\Talvor\\Max-Q.wav",      "Sound\\Talvor\\BurnOut.wav",
    "Sound\\Talvor\\Separation.wav",      "Sound\\Talvor\\BoosterSep.wav", "Sound\\Talvor\\Launch_sound.wav",
};
constexpr int kOptionTakeoffCountdown = 1;  // the plug-in's own countdown at take-off
constexpr int kOptionMainEngine = 4;        // the plug-in's own main-engine sound

SURFHANDLE registerTexture(const char* name) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s", name);
  return oapiRegisterExhaustTexture(buf);
}

void deleteStreams(const VESSEL& v, PSTREAM_HANDLE* ps, int n) {
  for (int i = 0; i < n; ++i) {
    if (ps[i]) v.DelExhaustStream(ps[i]);
    ps[i] = nullptr;
  }
}
}  // namespace

void Launcher::registerContrailTextures() {
  texContrail1 = registerTexture("Talvor\\Tcontrail1");
  texContrail2 = registerTexture("Talvor\\Tcontrail2");
  initialStreamsPresent = true;
}

void Launcher::contrailRefresh() {
  const double simt = oapiGetSimTime();
  contrailPeriod = kContrailPeriod;
  contrailAlt = GetAltitude();
  if (simt >= contrailNext - kContrailOverlap - kTimeEps && contrailState == 2) contrailRemove();
  if (simt >= contrailNext - kTimeEps) {
    if (contrailState == 0 || contrailState == 1) {
      contrailCreate();
      contrailState = 2;
    }
    contrailNext = simt + contrailPeriod;
  }
}

void Launcher::contrailCreate() {
  // Size, growth and brightness follow the altitude at which the set is made.
  const double h = contrailAlt, d = h - 28000, c = d / 1900;
  const double level = (1000 - 0.0215 * d) / 1000;
  specContrailA = {0, 1.596 - 0.000057 * h + 4.8, 150, 160, 0, 0.35, (c - 0.08) * 5, 0.5,
                   PARTICLESTREAMSPEC::EMISSIVE, PARTICLESTREAMSPEC::LVL_FLAT, level, level,
                   PARTICLESTREAMSPEC::ATM_PLOG, 1e-6, 1, texContrail1};
  specContrailB = {0, 4.8, 1000, 140, 0, 0.2, (c - 2) * 2, 2,
                   PARTICLESTREAMSPEC::EMISSIVE, PARTICLESTREAMSPEC::LVL_FLAT, 1, 1,
                   PARTICLESTREAMSPEC::ATM_PLOG, 1e-5, 1, texContrail2};
  PSTREAM_HANDLE* set = contrailState == 0 ? psContrailA : psContrailB;
  for (int i = 0; i < vd.nContrailStreams && i < 4; ++i) {
    const ContrailStream& cs = vd.contrail[i];
    THRUSTER_HANDLE th = cs.onBooster ? thBoosters[cs.engine] : thStage1[cs.engine];
    set[i] = th ? AddExhaustStream(th, cs.pos.v(), cs.recordA ? &specContrailA : &specContrailB) : nullptr;
  }
  contrailLastSet = contrailState == 0 ? 0 : 1;
}

void Launcher::contrailRemove() {
  if (initialStreamsPresent) {
    deleteStreams(*this, vd.contrailOnBoosters ? psBoosterInitial : psStage1Initial, 4);
    initialStreamsPresent = false;
  }
  if (contrailLastSet == 0) {
    deleteStreams(*this, psContrailB, 4);
    contrailState = 1;
  } else {
    deleteStreams(*this, psContrailA, 4);
    contrailState = 0;
  }
}

void Launcher::soundSetup() {
  soundId = soundConnect(GetHandle());
  soundOption(soundId, kOptionTakeoffCountdown, false);
  soundOption(soundId, kOptionMainEngine, false);
  if (noSound) return;
  for (int slot = 1; slot <= 6; ++slot) soundLoadWave(soundId, slot, kWaves[slot - 1], 0);
}

void Launcher::playCue(int slot) {
  if (!noSound) soundPlay(soundId, slot, 255);
}

void Launcher::stopCue(int slot) {
  if (!noSound) soundStop(soundId, slot);
}

}  // namespace talvor
