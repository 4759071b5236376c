// The talvor command as a user runs it: bad input stops it with file and line
// and writes nothing; a good run flies, traces and saves.
#include "fixture.h"
#include "support/run_talvor.h"

using TalvorCommand = HostFiles;
using testworld::Ran;
using testworld::talvor;

TEST_F(TalvorCommand, BadInputExitsWithFileAndLineAndWritesNothing) {
  std::string scn = write("bad.scn",
                          "BEGIN_SHIPS\nRocket:TestVessel\n  STATUS Landed Earth\n  POS abc 28\nEND\nEND_SHIPS\n");
  std::string good = write("good.scn", "BEGIN_SHIPS\nRocket:TestVessel\n  STATUS Orbiting Earth\n  RPOS 7e6 0 0\n"
                                       "  RVEL 0 0 7546\nEND\nEND_SHIPS\n");
  std::string script = write("actions.txt", "# user actions\n1.5 key LSHIFT+NUMPAD0\n2 key SHIFTY\n");
  std::string attached = write("attached.scn", "BEGIN_SHIPS\nRocket:TestVessel\n  STATUS Landed Earth\n"
                                               "  ATTACHED 0:0,Nobody\nEND\nEND_SHIPS\n");
  std::string save = (dir / "out.scn").string(), trace = (dir / "t.csv").string();
  std::string outs = " --save " + save + " --trace " + trace + " --out " + (dir / "run").string();

  struct Case {
    std::string args, where;
  } cases[] = {
      {"fly " + scn + outs, scn + ":4: "},
      {"fly " + good + " --script " + script + outs, script + ":3: "},
      {"fly " + good + " --for -1", ""},
      {"fly " + attached + outs, attached + ":4: "},
      {"deck " + scn + " --out " + (dir / "run").string(), scn + ":4: "},
      {"deck " + good + " --speed warp", "--speed"},
      {"deck " + scn + " --speed 0 --out " + (dir / "run").string(), scn + ":4: "},  // 0 pauses, as on the page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = talvor(c.args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.where), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(save));
    EXPECT_FALSE(fs::exists(trace));
  }
}

TEST_F(TalvorCommand, FliesAShippedScenarioWithScriptTraceAndSave) {
  std::string script = write("actions.txt", "# cut the engine, then light it again\n4 key J\n5.0 key J\n");
  std::string save = (dir / "out.scn").string(), trace = (dir / "t.csv").string();
  Ran r = talvor("fly rocket --for 20 --script " + script + " --trace " + trace + " --save " + save + " --out " +
                 (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("main engine ignition"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("status   Rocket: MET 18 s, altitude"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Rocket (TestVessel): altitude"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "run" / "host.log"));

  std::string csv = readFile(trace);
  EXPECT_EQ(csv.rfind("time_s,met_s,vessel,class,stage,altitude_m,", 0), 0u);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 22);  // header, t = 0 and one row a second
  EXPECT_NE(csv.find("\n0.000,,Rocket,TestVessel,"), std::string::npos);  // no mission time on the ground
  EXPECT_NE(csv.find("\n20.000,1"), std::string::npos) << csv;             // lifted off at about 2 s

  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(save, &err)) << err.what();
  VESSEL* v = oapiGetVesselInterface(oapiGetVesselByName("Rocket"));
  ASSERT_NE(v, nullptr);
  EXPECT_GT(v->GetAltitude(), 1000.0);
  EXPECT_EQ(v->GetThrusterGroupLevel(THGROUP_MAIN), 1.0);
}

// A launcher keeps its own mission clock and stage: the trace and the status
// lines show those, read from the launcher's saved state.
TEST_F(TalvorCommand, TracesALaunchersOwnClockAndStage) {
  std::string trace = (dir / "c.csv").string();
  Ran r = talvor("fly talvor_C --for 130 --clock " + std::to_string(calm::kClock) + " --trace " + trace +
                     " --out " + (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("status   Talvor-C: MET -110 s, stage 0, altitude"), std::string::npos) << r.out;
  std::string csv = readFile(trace);
  EXPECT_NE(csv.find("\n0.000,-120.000,Talvor-C,Talvor_C,0,"), std::string::npos) << csv.substr(0, 400);
  EXPECT_NE(csv.find("\n130.000,10.000,Talvor-C,Talvor_C,0,"), std::string::npos);

  // On its pad the launcher reads the pad's altitude; its own is noted beside
  // it (a last trace column), and gone once it flies.
  auto lineAt = [](const std::string& text, const std::string& start) {
    size_t p = text.find(start);
    return p == std::string::npos ? std::string() : text.substr(p, text.find('\n', p + start.size()) - p);
  };
  EXPECT_NE(lineAt(r.out, "[    10.00] status").find("altitude 0.045 km, "), std::string::npos);
  EXPECT_NE(lineAt(r.out, "[    10.00] status").find("(hangs on PadTa, own altitude 26.2 m)"), std::string::npos) << r.out;
  EXPECT_EQ(lineAt(r.out, "[   130.00] status").find("hangs on"), std::string::npos) << r.out;
  EXPECT_NE(csv.find(",inclination_deg,own_altitude_m,ideal_dv_ms,gravity_loss_ms,drag_loss_ms,steering_loss_ms,"
                     "angle_of_attack_deg,q_alpha_pa_deg\n"), std::string::npos);
  const std::string onPad = lineAt(csv, "\n0.000,"), flying = lineAt(csv, "\n130.000,");
  ASSERT_FALSE(onPad.empty() || flying.empty()) << csv.substr(0, 400);
  EXPECT_NE(onPad.find(",44.60,"), std::string::npos) << onPad;
  // The ascent's six columns follow: empty on the pad, counting once it flies.
  auto withoutAscent = [](std::string l) {
    for (int i = 0; i < 6; ++i) l.erase(l.rfind(','));
    return l;
  };
  EXPECT_EQ(onPad.substr(onPad.size() - 6), ",,,,,,") << onPad;
  EXPECT_EQ(withoutAscent(onPad).substr(withoutAscent(onPad).rfind(',')), ",26.21") << onPad;
  EXPECT_EQ(withoutAscent(flying).back(), ',') << flying;  // free: no own altitude apart
  EXPECT_NE(flying.back(), ',') << flying;
}

// The capability table: a row per launcher (two for one with boosters), a cell
// per payload mass: "ok", the miss in km, or "-" without a cut-off.
TEST_F(TalvorCommand, CapabilityTableShowsWhereEachLauncherGets) {
  Ran r = talvor("capability C --payloads 0:30:15");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("payload [t]          0        15        30\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Talvor_C            ok        ok   +24/-24\n"), std::string::npos) << r.out;

  r = talvor("capability h --payloads 45:45:5");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Talvor_H +B         ok\nTalvor_H -B          -\n"), std::string::npos) << r.out;

  for (const char* bad : {"capability X", "capability --payloads 5:1:1", "capability --payloads 0:50",
                          "capability --perigee 300", "capability --inc 200"}) {
    SCOPED_TRACE(bad);
    r = talvor(bad);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out.find("Talvor_"), std::string::npos) << r.out;  // nothing flown
  }
}

// --clock fixes the calendar time the launchers seed their draws with: an
// engine-out certain by the run folder's failure file comes in the same second
// every time.
TEST_F(TalvorCommand, FixedClockRepeatsTheLaunchersDraws) {
  write("run/Talvor_E/failures.cfg", "S1_FAILURE = 100\n");
  Ran r = talvor("fly talvor_E --for 1 --quiet --clock 1700000073 --out " + (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(readFile(dir / "run" / "host.log").find("s0fail-time -100000000 s1fail-time 272\n"), std::string::npos);
}

// A window control whose text changes every frame prints about once every 10 s.
TEST_F(TalvorCommand, WindowTextsPrintWithoutFlooding) {
  std::string script = write("actions.txt", "1 key W\n");
  Ran r = talvor("fly rocket --for 30 --script " + script + " --out " + (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("window   open \"Test Status\""), std::string::npos) << r.out;
  size_t lines = 0;
  for (size_t p = r.out.find("control  \"Test Status\" 1001: \"Counter "); p != std::string::npos;
       p = r.out.find("control  \"Test Status\" 1001: \"Counter ", p + 1))
    ++lines;
  EXPECT_GE(lines, 3u);
  EXPECT_LE(lines, 4u) << r.out;
}

// Number options are finite and within their range, else the command stops
// at once naming the option, before any run folder is made.
TEST_F(TalvorCommand, NumberOptionsMustBeFiniteAndInRange) {
  const std::string run = (dir / "run").string();
  struct Case {
    const char* args;
    const char* names;
  } cases[] = {
      {"--for nan", "--for"},        {"--for -nan", "--for"},           {"--for inf", "--for"},
      {"--for 1e300", "--for"},      {"--dt 1e-300", "--dt"},           {"--dt 1e300 --for 1e300", "--dt"},
      {"--dt 11", "--dt"},           {"--trace-step 1e-300", "--trace-step"}, {"--dt 0.1 --trace-step 0.05", "--trace-step"},
      {"--dt abc", "--dt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = talvor(std::string("fly rocket ") + c.args + " --out " + run);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out.rfind(c.names, 0), 0u) << r.out;
    EXPECT_FALSE(fs::exists(run));
  }
  for (const char* bad : {"--apogee nan", "--inc nan", "--tolerance inf", "--dt 0"}) {
    SCOPED_TRACE(bad);
    Ran r = talvor(std::string("capability C ") + bad);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out.find("Talvor_"), std::string::npos) << r.out;
  }
}

// A folder or a device is no scenario and no script: bad input, and no run
// folder is left behind for a scenario that cannot be read.
TEST_F(TalvorCommand, ScenarioOrScriptThatIsNoFileIsBadInput) {
  const std::string run = (dir / "run").string();
  fs::create_directories(dir / "folder.scn");
  const std::string good = write("good.scn", "BEGIN_SHIPS\nRocket:TestVessel\n  STATUS Landed Earth\nEND\nEND_SHIPS\n");
  for (const std::string& args : {"fly " + (dir / "folder.scn").string(), std::string("fly /dev/null"),
                                 "fly " + (dir / "missing.scn").string(),
                                 "fly " + good + " --script " + (dir / "folder.scn").string()}) {
    SCOPED_TRACE(args);
    Ran r = talvor(args + " --out " + run);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("cannot read the"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(run));
  }
}

// A bare name is looked up among the shipped scenarios, and the help lists
// them; a name that is none says where it looked, before anything is made.
TEST_F(TalvorCommand, ScenarioNamesAreLookedUpAndListed) {
  const std::string shipped = (fs::path(TALVOR_SOURCE_DIR) / "scenarios").string();
  const std::string list = "(" + shipped + "): default rocket station_window talvor_B talvor_C talvor_E talvor_H talvor_L "
                           "talvor_L_crew talvor_M talvor_S";
  Ran r = talvor("fly --help");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("a bare name looked up in scenarios/"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Shipped scenarios " + list + "\n"), std::string::npos) << r.out;

  const std::string run = (dir / "run").string();
  r = talvor("fly nosuch --out " + run);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_EQ(r.out, "nosuch: cannot read the scenario (no such file; tried nosuch, " + shipped + "/nosuch, " + shipped +
                       "/nosuch.scn)\nshipped scenarios " + list + "\n");
  EXPECT_FALSE(fs::exists(run));

  // A scenario that is found but does not load leaves no run folder either.
  const std::string bad = write("bad.scn", "BEGIN_SHIPS\nRocket:TestVessel\n  STATUS Landed Earth\n  POS abc 28\nEND\nEND_SHIPS\n");
  r = talvor("fly " + bad + " --out " + run);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_EQ(r.out.find("flying"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(run));

  r = talvor("fly talvor_B --for 1 --out " + run);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("  focus    Talvor-B (class Talvor_B)\n"), std::string::npos) << r.out;
}

// The trace quotes a field that holds a comma or a quote (a vessel's name).
TEST_F(TalvorCommand, TraceQuotesFieldsWithCommasAndQuotes) {
  const std::string scn = write("odd.scn", "BEGIN_SHIPS\nRocket,\"1\":TestVessel\n  STATUS Landed Earth\n"
                                           "  POS 10 20\nEND\nEND_SHIPS\n");
  const std::string trace = (dir / "t.csv").string();
  Ran r = talvor("fly " + scn + " --for 2 --trace " + trace + " --out " + (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(readFile(trace).find("\n0.000,,\"Rocket,\"\"1\"\"\",TestVessel,,"), std::string::npos) << readFile(trace);
}

// A launch names its lift-off and its cut-off as they happen, and the summary
// says how the orbit compares with the target; a launcher whose autopilot is
// armed and has not cut off by the end says so.
TEST_F(TalvorCommand, ALaunchNamesLiftOffCutOffAndItsOutcome) {
  const std::string clock = " --clock " + std::to_string(calm::kClock);
  Ran r = talvor("fly talvor_C" + clock + " --out " + (dir / "run").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("] lift-off Talvor-C: released from "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] cut-off  Talvor_C: launch report written"), std::string::npos) << r.out;
  const size_t outcome = r.out.find("  Talvor_C: cut off in a ");
  ASSERT_NE(outcome, std::string::npos) << r.out;
  EXPECT_LT(outcome, r.out.find("Launch report ("));
  const std::string line = r.out.substr(outcome, r.out.find('\n', outcome) - outcome);
  EXPECT_NE(line.find("target 250.0 x 250.0 km at 51.60 deg: reached"), std::string::npos) << line;

  // What flies is said before the first event.
  const std::string header = "talvor: flying " + (fs::path(TALVOR_SOURCE_DIR) / "scenarios" / "talvor_C.scn").string() +
                             "\n  focus    Talvor-C (class Talvor_C)\n  payload  Talvor\\Payloads\\ComSat_C.cfg, 3200 kg\n"
                             "  target   250 x 250 km, inclination 51.6 deg\n  step     0.02 s\n  run      " +
                             (dir / "run").string() + "\n[     0.00] ";
  EXPECT_EQ(r.out.rfind(header, 0), 0u) << r.out.substr(0, 600);

  // The spent first stage falls back: no orbit through the ground.
  const size_t stage = r.out.find("  Ts1 (TALVOR\\Talvor_s1): altitude ");
  ASSERT_NE(stage, std::string::npos) << r.out;
  const std::string spent = r.out.substr(stage, r.out.find('\n', stage) - stage);
  EXPECT_NE(spent.find("; suborbital, impact in about "), std::string::npos) << spent;
  EXPECT_EQ(spent.find("; orbit"), std::string::npos) << spent;

  r = talvor("fly talvor_C --for 150 --quiet" + clock + " --out " + (dir / "run2").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\n  Talvor_C: no cut-off\n"), std::string::npos) << r.out;
}
