// Values a scenario can hold: numbers that are not numbers or are far beyond
// any flight are refused where they are read, a world that got there is not
// saved, and vessel names come back from a save as they went in.
#include "fixture.h"
#include "hostapi.h"

using Values = HostFiles;

namespace {
const char* kShip = "BEGIN_SHIPS\nP:TestVessel\n  STATUS Orbiting Earth\n";
}

TEST_F(Values, ScenarioNumbersBeyondAnyFlightAreRefusedWithFileAndLine) {
  struct Case {
    const char* date;
    const char* ship;
    int line;
  } cases[] = {
      {"nan", "  RPOS 7e6 0 0\n", 2},
      {"-inf", "  RPOS 7e6 0 0\n", 2},
      {"1e308", "  RPOS 7e6 0 0\n", 2},
      {"60000", "  RPOS 1e308 0 0\n", 7},
      {"60000", "  RPOS 7e6 0 0\n  RVEL 0 1e308 0\n", 8},
      {"60000", "  RPOS 7e6 0 0\n  RVEL 0 0 nan\n", 8},
      {"60000", "  RPOS 7e6 0 0\n  VROT 0 0 1e200\n", 8},
      {"60000", "  ALT 1e300\n", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.ship);
    const std::string scn =
        write("bad.scn", std::string("BEGIN_ENVIRONMENT\n  Date MJD ") + c.date + "\nEND_ENVIRONMENT\n" + kShip + c.ship +
                             "END\nEND_SHIPS\n");
    host::Simulation& sim = start();
    host::InputError err;
    EXPECT_FALSE(sim.loadScenario(scn, &err));
    EXPECT_EQ(err.what().rfind(scn + ":" + std::to_string(c.line) + ": ", 0), 0u) << err.what();
    EXPECT_EQ(oapiGetVesselCount(), 0u);
  }
}

// However a vessel got there (a module's state, a runaway flight), a save
// that could not be loaded again is not written; the previous file stays.
TEST_F(Values, AWorldOutOfRangeIsNotSaved) {
  host::Simulation& sim = start();
  const std::string save = (dir / "out.scn").string();
  std::ofstream(save) << "previous\n";
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(7e6, 0, 0);
  vs.rvel = _V(0, 0, 7.5e3);
  host::InputError err;
  ASSERT_NE(sim.createVessel("Fine", "TestVessel", vs, &err), nullptr) << err.what();
  std::string msg;
  ASSERT_TRUE(sim.saveScenario(save, &msg)) << msg;
  host::Simulation& again = start();
  EXPECT_TRUE(again.loadScenario(save, &err)) << err.what();

  std::ofstream(save) << "previous\n";
  vs.rpos = _V(1e300, 0, 0);
  ASSERT_NE(again.createVessel("Runaway", "TestVessel", vs, &err), nullptr) << err.what();
  EXPECT_FALSE(again.saveScenario(save, &msg));
  EXPECT_NE(msg.find("vessel 'Runaway' is out of range"), std::string::npos) << msg;
  EXPECT_EQ(readFile(save), "previous\n");
}

// Items of a configuration file read as numbers: "nan", "inf" and sizes no
// item can sensibly hold count as missing, with a log line naming the file
// and line; the caller keeps its value.
TEST_F(Values, ConfigurationNumbersThatAreNotNumbersCountAsMissing) {
  write("run/items.cfg", "A = nan\nB = 1e308\nC = 1 inf 3\nD = 99999999999\nE = 2.5\nF = 4 5 6\nG = 7\n");
  host::Simulation& sim = start();
  FILEHANDLE f = oapiOpenFile("items.cfg", FILE_IN, CONFIG);
  ASSERT_NE(f, nullptr);
  double d = -1;
  VECTOR3 v = _V(-1, -1, -1);
  int i = -1;
  EXPECT_FALSE(oapiReadItem_float(f, const_cast<char*>("A"), d));
  EXPECT_FALSE(oapiReadItem_float(f, const_cast<char*>("B"), d));
  EXPECT_FALSE(oapiReadItem_vec(f, const_cast<char*>("C"), v));
  EXPECT_FALSE(oapiReadItem_int(f, const_cast<char*>("D"), i));
  EXPECT_EQ(d, -1);
  EXPECT_EQ(v.x, -1);
  EXPECT_EQ(i, -1);
  EXPECT_TRUE(oapiReadItem_float(f, const_cast<char*>("E"), d));
  EXPECT_TRUE(oapiReadItem_vec(f, const_cast<char*>("F"), v));
  EXPECT_TRUE(oapiReadItem_int(f, const_cast<char*>("G"), i));
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(v.z, 6);
  EXPECT_EQ(i, 7);
  oapiCloseFile(f, FILE_IN);
  const std::string log = readFile(sim.logPath());
  for (int line : {1, 2, 3, 4}) EXPECT_NE(log.find("items.cfg:" + std::to_string(line) + ": item"), std::string::npos) << log;
}

// A name the scenario format cannot hold is refused when the vessel is made,
// with a log line when a module asks for it; the names it can hold survive a
// save and a load.
TEST_F(Values, VesselNamesAreThoseAScenarioCanHold) {
  host::Simulation& sim = start();
  const VESSELSTATUS2 vs = testworld::landedAt(10, 20, 0);
  for (const char* bad : {"", "Evil:Talvor_M", "two words", "tab\there", "semi;colon", "bell\a", "line\nbreak"}) {
    SCOPED_TRACE(bad);
    host::InputError err;
    EXPECT_EQ(sim.createVessel(bad, "TestVessel", vs, &err), nullptr);
    EXPECT_EQ(oapiCreateVesselEx(bad, "TestVessel", &vs), nullptr);
    EXPECT_NE(readFile(sim.logPath()).find("oapiCreateVesselEx failed: vessel name"), std::string::npos);
  }
  EXPECT_EQ(oapiGetVesselCount(), 0u);
  const std::vector<std::string> good = {"Talvor-C", "Sat_1.b", "Probe,\"2\"", "(x)"};
  for (const auto& name : good) EXPECT_NE(oapiCreateVesselEx(name.c_str(), "TestVessel", &vs), nullptr) << name;
  const std::string save = (dir / "names.scn").string();
  std::string msg;
  ASSERT_TRUE(sim.saveScenario(save, &msg)) << msg;
  host::Simulation& again = start();
  host::InputError err;
  ASSERT_TRUE(again.loadScenario(save, &err)) << err.what();
  for (const auto& name : good) EXPECT_NE(oapiGetVesselByName(name.c_str()), nullptr) << name;
}
