// The world's changes as the driver hears them: vessels made and gone, joined
// and let go, ground contact, navigation modes, files the modules wrote, and
// whether anything fired in the last step.
#include <sstream>

#include "engine_fixture.h"

using namespace host;

namespace {
const char* kParent =
    "Mass = 5000\nInertia = 4 4 2\nTank1 = 2000\nThruster1 = 0 0 -3 0 0 1 50000 3000 1\nGroup_Main = 1\n"
    "Attach1 = C 0 0 5 0 0 1 0 1 0 top\n";
const char* kChild = "Mass = 500\nInertia = 1 1 1\nAttach1 = P 0 0 -2 0 0 -1 1 0 0 base\n";
}  // namespace

class WorldChanges : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    writeClass("Parent", kParent);
    writeClass("Child", kChild);
    id_ = sim().listen([this](const WorldChange& c) { heard_.push_back(line(c)); });
  }
  // One change as a line: kind, vessel, other vessel, file, navmode.
  static std::string line(const WorldChange& c) {
    static const char* kinds[] = {"file", "created", "deleted", "attached", "released", "landed", "navmode"};
    auto name = [](OBJHANDLE h) { return h && isVessel(h) ? std::string(V(h)->name) : std::string(h ? "?" : "-"); };
    std::ostringstream o;
    o << kinds[c.kind] << " " << name(c.vessel) << " " << name(c.other);
    if (c.kind == WorldChange::FileWritten) o << " " << c.file;
    if (c.kind == WorldChange::Navmode) o << " " << c.navmode;
    if (c.kind == WorldChange::Landed || c.kind == WorldChange::Navmode) o << (c.on ? " on" : " off");
    return o.str();
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(heard_);
    return out;
  }
  int id_ = 0;
  std::vector<std::string> heard_;
};

TEST_F(WorldChanges, VesselsJoinedLetGoLandedAndGoneAreToldOnceEach) {
  VESSEL* P = freeVessel("P", "Parent", _V(planet::kRadius + 1e5, 0, 0), _V(0, 0, 7800));
  VESSEL* C = freeVessel("C", "Child", _V(planet::kRadius + 1e5, 100, 0), _V(0, 0, 7800));
  VESSEL* L = landedVessel("L", "Probe", 10, 20, 0);
  EXPECT_EQ(take(), (std::vector<std::string>{"created P -", "created C -", "created L -", "landed L - on"}));

  ASSERT_TRUE(P->AttachChild(C->GetHandle(), P->GetAttachmentHandle(false, 0), C->GetAttachmentHandle(true, 0)));
  run(0.1);  // carried along: no change
  ASSERT_TRUE(P->DetachChild(P->GetAttachmentHandle(false, 0), 1.0));
  EXPECT_EQ(take(), (std::vector<std::string>{"attached C P", "released C P"}));

  P->ActivateNavmode(NAVMODE_KILLROT);
  P->ActivateNavmode(NAVMODE_KILLROT);  // already on: nothing changes
  P->ToggleNavmode(NAVMODE_HLEVEL);
  P->DeactivateNavmode(NAVMODE_HLEVEL);
  EXPECT_EQ(take(), (std::vector<std::string>{"navmode P - " + std::to_string(NAVMODE_KILLROT) + " on",
                                               "navmode P - " + std::to_string(NAVMODE_HLEVEL) + " on",
                                               "navmode P - " + std::to_string(NAVMODE_HLEVEL) + " off"}));
  run(0.1);  // not turning: KILLROT switches itself off
  EXPECT_EQ(take(), (std::vector<std::string>{"navmode P - " + std::to_string(NAVMODE_KILLROT) + " off"}));

  // Deleting a parent lets its child go before it is gone.
  ASSERT_TRUE(P->AttachChild(C->GetHandle(), P->GetAttachmentHandle(false, 0), C->GetAttachmentHandle(true, 0)));
  const OBJHANDLE gone = P->GetHandle();
  oapiDeleteVessel(gone);
  EXPECT_EQ(take(), (std::vector<std::string>{"attached C P"}));  // deletion waits for the frame's end
  std::vector<OBJHANDLE> deleted;
  const int seen = sim().listen([&](const WorldChange& c) {
    if (c.kind == WorldChange::VesselDeleted) deleted.push_back(c.vessel);
  });
  run(0.02);
  EXPECT_EQ(take(), (std::vector<std::string>{"released C P", "deleted ? -"}));
  EXPECT_EQ(deleted, std::vector<OBJHANDLE>{gone});
  sim().stopListening(seen);
  (void)L;
}

TEST_F(WorldChanges, ThrustInTheLastStepIsToldWithoutAskingEachVessel) {
  VESSEL* P = freeVessel("P", "Parent", _V(planet::kRadius + 1e5, 0, 0), _V(0, 0, 7800));
  freeVessel("Q", "Probe", _V(planet::kRadius + 2e5, 0, 0), _V(0, 0, 7800));
  EXPECT_FALSE(sim().thrustInLastStep());
  P->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  run(0.02);
  EXPECT_TRUE(sim().thrustInLastStep());
  // A vessel that fired and is deleted at the end of the frame no longer counts.
  oapiDeleteVessel(P->GetHandle());
  run(0.02);
  EXPECT_FALSE(sim().thrustInLastStep());
}

TEST_F(WorldChanges, FilesWrittenAreToldOnceClosedAndListenersStop) {
  FILEHANDLE f = oapiOpenFile("Reports\\flight.txt", FILE_OUT, ROOT);
  ASSERT_NE(f, nullptr);
  oapiWriteLine(f, (char*)"one");
  EXPECT_TRUE(take().empty());  // not before it is closed
  oapiCloseFile(f, FILE_OUT);
  FILEHANDLE a = oapiOpenFile("Reports\\flight.txt", FILE_APP, ROOT);
  oapiCloseFile(a, FILE_APP);
  FILEHANDLE r = oapiOpenFile("Reports\\flight.txt", FILE_IN, ROOT);
  ASSERT_NE(r, nullptr);
  oapiCloseFile(r, FILE_IN);  // read, not written
  EXPECT_EQ(take(), (std::vector<std::string>{"file - - Reports/flight.txt", "file - - Reports/flight.txt"}));

  sim().stopListening(id_);
  sim().stopListening(id_);  // an id already gone
  freeVessel("Q", "Probe", _V(planet::kRadius + 2e5, 0, 0), _V(0, 0, 7800));
  EXPECT_TRUE(take().empty());
  // The end of the world is not told.
  bool told = false;
  sim().listen([&told](const WorldChange&) { told = true; });
  resetSim();
  EXPECT_FALSE(told);
}
