// Names that scenarios, class files and modules give stay inside the folders
// they are read from, and nothing written into the run folder follows a link
// out of it.
#include <algorithm>

#include "fixture.h"
#include "hostapi.h"

using Confinement = HostFiles;

namespace {
bool logHas(const host::Simulation& sim, const std::string& text) {
  return readFile(sim.logPath()).find(text) != std::string::npos;
}
}  // namespace

// A module name that is absolute or climbs out of the module folders is refused
// with the class file's line, before any library is loaded; the same library
// named plainly loads.
TEST_F(Confinement, ModuleNamesStayInsideTheModuleFolders) {
  const fs::path lib = fs::path(TALVOR_MODULE_DIR) / "TestVessel";
  const std::string climbing = (fs::relative(lib, dir / "modules")).string();  // "../../.../TestVessel"
  ASSERT_NE(climbing.rfind("..", 0), std::string::npos);
  struct Case {
    const char* cls;
    std::string module;
    bool loads;
  } cases[] = {
      {"Plain", "TestVessel", true},
      {"Absolute", lib.string(), false},
      {"Climbing", climbing, false},
      {"ClimbingBackslash", "..\\..\\" + climbing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    const std::string cfg = write(std::string("config/Vessels/") + c.cls + ".cfg", "; test\nModule = " + c.module + "\n");
    host::Simulation& sim = start();
    host::InputError err;
    OBJHANDLE h = sim.createVessel("V", c.cls, testworld::landedAt(0, 0, 0), &err);
    EXPECT_EQ(h != nullptr, c.loads) << err.what();
    if (c.loads) continue;
    EXPECT_EQ(err.what().rfind(cfg + ":2: module '", 0), 0u) << err.what();
    EXPECT_EQ(oapiGetVesselCount(), 0u);
  }
  // The class file of a scenario vessel, read from the run folder, fails the
  // load with its own file and line (exit 2 for the command).
  const std::string cfg = write("run/Vessels/Sneaky.cfg", "Module = " + lib.string() + "\n");
  host::Simulation& sim = start();
  host::InputError err;
  EXPECT_FALSE(sim.loadScenario(write("s.scn", "BEGIN_SHIPS\nX:Sneaky\n  STATUS Landed Earth\nEND\nEND_SHIPS\n"), &err));
  EXPECT_EQ(err.what().rfind(cfg + ":1: ", 0), 0u) << err.what();
}

// Configuration files a module opens by a name from a scenario (a payload file)
// are found only inside the run folder and the configuration folders: an
// absolute or climbing name counts as missing and leaves a log line.
TEST_F(Confinement, ConfigurationFileNamesStayInsideTheConfigurationFolders) {
  write("outside.cfg", "WEIGHT = 1\n");
  write("config/Talvor/inside.cfg", "WEIGHT = 2\n");
  host::Simulation& sim = start();
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {"Talvor\\inside.cfg", true},
      {"./Talvor/inside.cfg", true},
      {(dir / "outside.cfg").string(), false},
      {"../outside.cfg", false},
      {"Talvor\\..\\..\\outside.cfg", false},
      {"C:\\outside.cfg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FILEHANDLE f = oapiOpenFile(c.name.c_str(), FILE_IN, CONFIG);
    EXPECT_EQ(f != nullptr, c.found);
    if (f) oapiCloseFile(f, FILE_IN);
    std::string logged = c.name;
    std::replace(logged.begin(), logged.end(), '\\', '/');
    EXPECT_EQ(logHas(sim, "file name '" + logged + "' leaves the configuration folders"), !c.found);
  }
  // Not even as the file an append continues, nor a write.
  EXPECT_EQ(oapiOpenFile("../outside.cfg", FILE_OUT, CONFIG), nullptr);
  EXPECT_EQ(oapiOpenFile("/tmp/x.cfg", FILE_APP, CONFIG), nullptr);
  EXPECT_EQ(readFile(dir / "outside.cfg"), "WEIGHT = 1\n");
}

// Links planted in a reused run folder: a folder linked elsewhere, a link in
// the place of the temporary file, of an appended report and of the host log.
// Nothing outside changes; the writes that can be made safely still happen.
TEST_F(Confinement, WritesNeverFollowALinkOutOfTheRunFolder) {
  fs::create_directories(dir / "elsewhere");
  const fs::path victim = dir / "victim.txt";
  auto plant = [&](const std::string& rel, const fs::path& target) {
    fs::create_directories((dir / "run" / rel).parent_path());
    fs::create_symlink(target, dir / "run" / rel);
  };
  std::ofstream(victim) << "precious\n";
  plant("Talvor_C", dir / "elsewhere");
  plant("Talvor_E/launchtime.ini.part", victim);
  plant("Talvor_E/launchreport.txt", victim);
  plant("Talvor_H/launchtime.ini", victim);
  plant("host.log", victim);
  host::Simulation& sim = start();
  oapiWriteLog("a log line");

  auto writeFile = [](const char* name, FileAccessMode mode) {
    FILEHANDLE f = oapiOpenFile(name, mode, CONFIG);
    if (!f) return false;
    oapiWriteLine(f, const_cast<char*>("written"));
    oapiCloseFile(f, mode);
    return true;
  };
  EXPECT_FALSE(writeFile("Talvor_C/launchtime.ini", FILE_OUT));
  EXPECT_FALSE(writeFile("Talvor_C/launchreport.txt", FILE_APP));
  EXPECT_FALSE(writeFile("Talvor_E/launchreport.txt", FILE_APP));
  // A stale temporary name is ours to replace; a link where the file goes is
  // replaced by the file, not written through.
  EXPECT_TRUE(writeFile("Talvor_E/launchtime.ini", FILE_OUT));
  EXPECT_TRUE(writeFile("Talvor_H/launchtime.ini", FILE_OUT));
  EXPECT_EQ(readFile(dir / "run/Talvor_E/launchtime.ini"), "written\n");
  EXPECT_FALSE(fs::is_symlink(dir / "run/Talvor_H/launchtime.ini"));

  EXPECT_EQ(readFile(victim), "precious\n");
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_TRUE(logHas(sim, "a link or not a folder"));
  EXPECT_TRUE(logHas(sim, "a log line"));  // the log is a file of its own again
}
