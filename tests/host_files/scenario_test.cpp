// Scenario files: the test module flown, saved and reloaded to the same state,
// and bad input reported with file and line, leaving the world empty.
#include <dlfcn.h>

#include <cmath>
#include <map>

#include "fixture.h"
#include "hostapi.h"

using Scenarios = HostFiles;

namespace {

// An orbiting test vessel with comments, blank lines and CRLF line ends, and
// lines neither the module nor the standard reader know (ignored).
const char* kOrbit =
    "BEGIN_DESC\r\n"
    "  free text: Rocket:Nothing\r\n"
    "END_DESC\r\n"
    "BEGIN_ENVIRONMENT\r\n"
    "  Date MJD 60000.25   ; a comment\r\n"
    "END_ENVIRONMENT\r\n"
    "BEGIN_FOCUS\r\n"
    "  Ship Probe\r\n"
    "END_FOCUS\r\n"
    "BEGIN_SHIPS\r\n"
    "Probe:TestVessel\r\n"
    "  STATUS Orbiting Earth\r\n"
    "\r\n"
    "  RPOS 6771000 1000 -2000   ; m\r\n"
    "  RVEL 10 20 7670\r\n"
    "  AROT 10 20 30\r\n"
    "  VROT 0.5 -0.3 0.1\r\n"
    "  PRPLEVEL 0:0.8\r\n"
    "  SOMETHING_ELSE 1 2 3\r\n"
    "  COUNTER 5\r\n"
    "END\r\n"
    "END_SHIPS\r\n";

struct State {
  VECTOR3 pos, vel, omega;
  MATRIX3 R;
  double fuel, mainLevel, mjd;
  int counter;
};

State capture(host::Simulation& sim) {
  VESSEL* v = oapiGetVesselInterface(oapiGetVesselByName("Probe"));
  State s{};
  v->GetGlobalPos(s.pos);
  v->GetGlobalVel(s.vel);
  v->GetAngularVel(s.omega);
  v->GetRotationMatrix(s.R);
  s.fuel = v->GetPropellantMass(v->GetPropellantHandleByIndex(0));
  s.mainLevel = v->GetThrusterGroupLevel(THGROUP_MAIN);
  s.counter = static_cast<VESSEL3*>(v)->clbkGeneric(1, 0, nullptr);
  s.mjd = sim.mjd();
  return s;
}

}  // namespace

TEST_F(Scenarios, FlownSavedAndReloadedToTheSameState) {
  std::string scn = write("orbit.scn", kOrbit);
  host::InputError err;
  {
    host::Simulation& sim = start();
    ASSERT_TRUE(sim.loadScenario(scn, &err)) << err.what();
    ASSERT_EQ(sim.vessels().size(), 1u);
    EXPECT_NEAR(sim.mjd(), 60000.25, 1e-9);
    sim.pressKeys({OAPI_KEY_J});  // main engine on
    for (int i = 0; i < 100; ++i) sim.step();
  }
  State before = capture(*sim);
  EXPECT_EQ(before.counter, 105);
  EXPECT_LT(before.fuel, 1600.0);  // it burned
  EXPECT_EQ(before.mainLevel, 1.0);
  std::string saved = (dir / "saved.scn").string();
  std::string msg;
  ASSERT_TRUE(sim->saveScenario(saved, &msg)) << msg;
  EXPECT_FALSE(fs::exists(saved + ".part"));
  std::string text = readFile(saved);
  EXPECT_NE(text.find("Probe:TestVessel\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  COUNTER 105\n"), std::string::npos) << text;
  EXPECT_NE(text.find("BEGIN_FOCUS\n  Ship Probe\n"), std::string::npos) << text;

  start();
  ASSERT_TRUE(sim->loadScenario(saved, &err)) << err.what();
  State after = capture(*sim);
  EXPECT_EQ(after.counter, before.counter);
  EXPECT_NEAR(after.mjd, before.mjd, 1e-9);
  EXPECT_NEAR(after.fuel, before.fuel, 1e-6);
  EXPECT_EQ(after.mainLevel, before.mainLevel);
  EXPECT_LT(dist(after.pos, before.pos), 1e-3);
  EXPECT_LT(dist(after.vel, before.vel), 1e-6);
  EXPECT_LT(dist(after.omega, before.omega), 1e-9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(after.R.data[i], before.R.data[i], 1e-9);

  // Saving the reloaded world gives the same file: nothing drifts through a round trip.
  std::string again = (dir / "again.scn").string();
  ASSERT_TRUE(sim->saveScenario(again, &msg)) << msg;
  EXPECT_EQ(readFile(again), text);
}

// What the tools read off a vessel every step: the keys of its own, as its
// saved state gives them, asked for without writing that state.
TEST_F(Scenarios, AVesselsOwnKeysAreThoseOfItsSavedState) {
  write("config/Vessels/Lump.cfg", "Mass = 500\nSize = 1\n");
  std::string text = kOrbit;
  text.insert(text.find("  COUNTER 5"), "  IGNITION 1000.5\r\n");
  host::InputError err;
  host::Simulation& sim = start();
  ASSERT_TRUE(sim.loadScenario(write("orbit.scn", text), &err)) << err.what();
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(0, 6771000, 0);
  OBJHANDLE lump = sim.createVessel("Lump", "Lump", vs, &err);
  ASSERT_NE(lump, nullptr) << err.what();
  for (int i = 0; i < 10; ++i) sim.step();

  OBJHANDLE probe = oapiGetVesselByName("Probe");
  const std::string state = sim.vesselState(probe);
  EXPECT_NE(state.find("\n  COUNTER 15\n"), std::string::npos) << state;
  EXPECT_NE(state.find("\n  IGNITION 1000.5\n"), std::string::npos) << state;
  // Keys match in any case and come back as asked; the standard lines and keys
  // the vessel does not write are left out.
  const std::map<std::string, std::string> want{{"counter", "15"}, {"IGNITION", "1000.5"}};
  EXPECT_EQ(sim.ownKeys(probe, {"counter", "IGNITION", "STATUS", "RPOS", "NOPE"}), want);
  EXPECT_TRUE(sim.ownKeys(lump, {"STATUS", "COUNTER"}).empty());
  EXPECT_TRUE(sim.ownKeys(nullptr, {"COUNTER"}).empty());
  // Asking wrote nothing anywhere: the saved state is the same as before.
  EXPECT_EQ(sim.vesselState(probe), state);
}

TEST_F(Scenarios, BadInputNamesFileAndLineAndLeavesTheWorldEmpty) {
  // A library that is not a vessel module: it loads but lacks the entry points.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info), 0);
  fs::copy_file(info.dli_fname, dir / "modules" / "NoEntries.so");
  write("modules/NotALibrary.so", "this is text, not a shared library\n");
  write("config/Vessels/NoModule.cfg", "; served by nothing\nModule = NoSuchModule\n");
  write("config/Vessels/NoEntries.cfg", "Module = NoEntries\n");
  write("config/Vessels/Garbage.cfg", "Module = NotALibrary\n");
  write("config/Vessels/Broken.cfg", "; class file\nModule TestVessel\n");

  const std::string head = "BEGIN_SHIPS\nFirst:TestVessel\n  STATUS Orbiting Earth\n  RPOS 7000000 0 0\nEND\n";
  struct Case {
    const char* what;
    std::string body;  // follows head; line 6 is its first line
    std::string file;  // file named by the error, relative to the test folder
    int line;
    const char* says;
  } cases[] = {
      {"unknown class", "Second:NoSuchClass\nEND\nEND_SHIPS\n", "bad.scn", 6, "unknown vessel class"},
      {"block without END", "Second:TestVessel\n  STATUS Orbiting Earth\nEND_SHIPS\n", "bad.scn", 6, "no END"},
      {"STATUS without body", "Second:TestVessel\n  STATUS Landed\nEND\nEND_SHIPS\n", "bad.scn", 7, "STATUS"},
      {"POS missing a value", "Second:TestVessel\n  STATUS Landed Earth\n  POS 10\nEND\nEND_SHIPS\n", "bad.scn", 8,
       "POS"},
      {"RPOS not numeric", "Second:TestVessel\n  RPOS 7000000 x 0\n  COUNTER 3\nEND\nEND_SHIPS\n", "bad.scn", 7,
       "RPOS"},
      {"missing module", "Second:NoModule\nEND\nEND_SHIPS\n", "config/Vessels/NoModule.cfg", 2, "not found"},
      {"module without entry points", "Second:NoEntries\nEND\nEND_SHIPS\n", "config/Vessels/NoEntries.cfg", 1,
       "ovcInit"},
      {"file that is no library", "Second:Garbage\nEND\nEND_SHIPS\n", "config/Vessels/Garbage.cfg", 1,
       "cannot be loaded"},
      {"malformed class file", "Second:Broken\nEND\nEND_SHIPS\n", "config/Vessels/Broken.cfg", 2, "Tag = value"},
      {"section never closed", "END_SHIPS\nBEGIN_FOCUS\n  Ship First\n", "bad.scn", 7, "END_FOCUS"},
      {"focus on a vessel that is not there", "END_SHIPS\nBEGIN_FOCUS\n  Ship Nobody\nEND_FOCUS\n", "bad.scn", 8,
       "Nobody"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string scn = write("bad.scn", head + c.body);
    host::Simulation& sim = start();
    host::InputError err;
    EXPECT_FALSE(sim.loadScenario(scn, &err));
    EXPECT_EQ(err.file, (dir / c.file).string());
    EXPECT_EQ(err.line, c.line);
    EXPECT_NE(err.message.find(c.says), std::string::npos) << err.what();
    EXPECT_EQ(err.what().rfind(err.file + ":" + std::to_string(c.line) + ": ", 0), 0u) << err.what();
    EXPECT_TRUE(sim.vessels().empty());
  }

  host::Simulation& sim = start();
  host::InputError err;
  std::string missing = (dir / "nowhere.scn").string();
  EXPECT_FALSE(sim.loadScenario(missing, &err));
  EXPECT_EQ(err.file, missing);
  EXPECT_NE(err.what().find("cannot read"), std::string::npos);
}

TEST_F(Scenarios, SaveThatCannotBeWrittenLeavesThePreviousFile) {
  std::string scn = write("orbit.scn", kOrbit);
  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(scn, &err)) << err.what();
  fs::create_directories(dir / "blocked.scn.part");  // the temporary name is taken by a folder
  std::string target = write("blocked.scn", "previous\n");
  std::string msg;
  EXPECT_FALSE(sim.saveScenario(target, &msg));
  EXPECT_NE(msg.find("blocked.scn"), std::string::npos);
  EXPECT_EQ(readFile(target), "previous\n");
}
