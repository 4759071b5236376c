// Animation sequences of the pads and the tower: keys, messages, saving and loading.
#include "launchsite_fixture.h"

using namespace lstest;

namespace {

// One row per site vessel: nseq is how many animation sequences it must report, key drives
// sequence keySeq at speed per second, and message msg opens sequence msgSeq.
struct SiteVessel {
  const char* name;
  int nseq;
  DWORD key;     // a key that drives sequence keySeq
  int keySeq;
  double speed;  // of that sequence [1/s]
  int msg;       // a message that opens sequence msgSeq
  int msgSeq;
};

// For example, PadTb has six sequences: key 4 drives sequence 5 at 0.116 per second, and message 3
// opens sequence 2.
const SiteVessel kVessels[] = {
    {"PadTa", 4, OAPI_KEY_K, 0, 0.116, 3, 3},
    {"PadTb", 6, OAPI_KEY_4, 5, 0.116, 3, 2},
    {"PadTc", 4, OAPI_KEY_G, 1, 0.163, 1, 0},
    {"CrossWayA", 2, OAPI_KEY_K, 1, 0.018, 1, 0},
};

class Sequences : public LaunchSite {};

// Each vessel gets a fresh world. A new vessel saves every sequence as closed ("-2 0.0000") and
// has no line past its last index. After the key, the message and 2 s, the keyed sequence stands
// at 2 × speed (PadTa: 0.232).
TEST_F(Sequences, EachVesselAnimatesByKeyAndMessageSavesAndReloads) {
  for (const SiteVessel& c : kVessels) {
    SCOPED_TRACE(c.name);
    start();
    OBJHANDLE h = createLanded(c.name, std::string("TALVOR\\") + c.name);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(host::animationCount(iface(h)), (UINT)c.nseq);

    std::string fresh = save();
    for (int i = 0; i < c.nseq; ++i) EXPECT_EQ(animLine(fresh, c.name, i), "-2 0.0000") << "line " << i;
    EXPECT_EQ(animLine(fresh, c.name, c.nseq), "");

    press(h, {c.key});
    EXPECT_EQ(send(h, c.msg), 0);
    run(2.0);
    EXPECT_NEAR(anim(h, c.keySeq), 2.0 * c.speed, 1e-9);
    EXPECT_GT(anim(h, c.msgSeq), 0.0);

    std::string moving = save();
    char want[32];
    // The save writes positions with four decimals, so CrossWayA expects "1 0.0360" (opening, 2 ×
    // 0.018).
    std::snprintf(want, sizeof want, "1 %0.4f", 2.0 * c.speed);
    EXPECT_EQ(animLine(moving, c.name, c.keySeq), want);
    EXPECT_EQ(animLine(moving, c.name, c.msgSeq).substr(0, 2), "1 ");

    reload(moving);
    h = oapiGetVesselByName(c.name);
    ASSERT_NE(h, nullptr);
    // The 1e-4 tolerance matches the four decimals kept by the save.
    EXPECT_NEAR(anim(h, c.keySeq), 2.0 * c.speed, 1e-4);
    sim->step();  // a sequence saved while moving keeps moving
    EXPECT_GT(anim(h, c.keySeq), 2.0 * c.speed + 1e-4);
  }
}

// After 1 s of opening, the sequence stands at 0.116. A second K press reverses it, so the next
// step takes 0.116 × dt off. The 1.5 s that follow close more than enough, yet it stops at exactly
// 0.0 and saves as closed.
TEST_F(Sequences, KeyReversesMotionAndSequenceComesToRest) {
  OBJHANDLE h = createLanded("PadTa", "TALVOR\\PadTa");
  press(h, {OAPI_KEY_K});
  run(1.0);
  double reached = anim(h, 0);
  EXPECT_NEAR(reached, 0.116, 1e-9);
  press(h, {OAPI_KEY_K});  // closing from where it stands
  sim->step();
  EXPECT_NEAR(anim(h, 0), reached - 0.116 * sim->dt(), 1e-9);
  run(1.5);
  EXPECT_EQ(anim(h, 0), 0.0);
  EXPECT_EQ(animLine(save(), "PadTa", 0), "-2 0.0000");

  // Shift does not change what a sequence key does.
  press(h, {OAPI_KEY_LSHIFT, OAPI_KEY_K});
  sim->step();
  EXPECT_GT(anim(h, 0), 0.0);
}

// opened is a bit set over sequence indices. For example, 0x2F has bits 0, 1, 2, 3 and 5 set, so
// PadTb's message 6 opens every sequence but 4.
struct MsgCase {
  const char* pad;
  int msg;
  unsigned opened;  // bit i: sequence i opens
};

TEST_F(Sequences, MessagesOpenTheirSequencesOnly) {
  const MsgCase cases[] = {
      {"PadTa", 1, 1u << 0}, {"PadTa", 2, 1u << 1}, {"PadTa", 3, 1u << 3}, {"PadTa", 4, 0},
      {"PadTa", 6, 0},       {"PadTa", 0, 0},       {"PadTa", 9, 0},       {"PadTb", 1, 1u << 0},
      {"PadTb", 2, 1u << 1}, {"PadTb", 3, 1u << 2}, {"PadTb", 4, 1u << 3}, {"PadTb", 5, 1u << 5},
      {"PadTb", 6, 0x2F},    {"PadTb", 7, 0},       {"PadTc", 3, 1u << 3}, {"PadTc", 5, 0},
  };
  for (const MsgCase& c : cases) {
    SCOPED_TRACE(std::string(c.pad) + " message " + std::to_string(c.msg));
    start();
    OBJHANDLE h = createLanded(c.pad, std::string("TALVOR\\") + c.pad);
    EXPECT_EQ(send(h, c.msg), 0);
    sim->step();
    std::string scn = save();
    int n = (int)host::animationCount(iface(h));
    for (int i = 0; i < n; ++i) {
      // A sequence with its bit set must be saved as opening ("1 ") and have moved after the one
      // step. Every other sequence must stay closed ("-2") at 0.
      bool open = c.opened & (1u << i);
      EXPECT_EQ(animLine(scn, c.pad, i).substr(0, 2), open ? "1 " : "-2") << "sequence " << i;
      EXPECT_EQ(anim(h, i) > 0.0, open) << "sequence " << i;
    }
  }
}

// The reload puts sequence 1 fully open (state 2, position 1). Message 2 sets it to opening at
// once, and the next step finds it at the end of its travel and makes it open again without moving
// it.
TEST_F(Sequences, MessageToAnOpenSequenceLeavesItOpen) {
  OBJHANDLE h = createLanded("PadTa", "TALVOR\\PadTa");
  reload(withAnimLines(save(), "PadTa", 1, {"ANIM_1 2 1.0000"}));
  h = oapiGetVesselByName("PadTa");
  send(h, 2);
  EXPECT_EQ(animLine(save(), "PadTa", 1), "1 1.0000");
  sim->step();
  EXPECT_EQ(animLine(save(), "PadTa", 1), "2 1.0000");
  EXPECT_EQ(anim(h, 1), 1.0);
}

TEST_F(Sequences, PadTbVentMessagesSwitchTheVentThrusters) {
  OBJHANDLE h = createLanded("PadTb", "TALVOR\\PadTb");
  VESSEL* v = iface(h);
  // The four vents are the zero-thrust thrusters outside every group.
  std::vector<THRUSTER_HANDLE> vents;
  // The vents are told apart from other thrusters only by a maximum thrust of 0.
  for (DWORD i = 0; i < v->GetThrusterCount(); ++i) {
    THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(i);
    if (v->GetThrusterMax0(th) == 0.0) vents.push_back(th);
  }
  ASSERT_EQ(vents.size(), 4u);
  EXPECT_EQ(v->GetExhaustCount(), 0u);
  // Message 7 lights every vent at once, and a second of running does not drop them. Message 8
  // puts them all out.
  send(h, 7);
  for (THRUSTER_HANDLE th : vents) EXPECT_EQ(v->GetThrusterLevel(th), 1.0);
  run(1.0);
  for (THRUSTER_HANDLE th : vents) EXPECT_EQ(v->GetThrusterLevel(th), 1.0);
  send(h, 8);
  for (THRUSTER_HANDLE th : vents) EXPECT_EQ(v->GetThrusterLevel(th), 0.0);
  // Floodlight pads carry four beams on their main engine instead.
  OBJHANDLE a = createLanded("PadTa", "TALVOR\\PadTa");
  EXPECT_EQ(iface(a)->GetExhaustCount(), 4u);
  // On PadTa, message 7 sets no thruster level. Its beams hang on the main group as exhausts
  // instead.
  send(a, 7);
  for (DWORD i = 0; i < iface(a)->GetThrusterCount(); ++i)
    EXPECT_EQ(iface(a)->GetThrusterLevel(iface(a)->GetThrusterHandleByIndex(i)), 0.0);
  // The beams burn nothing: they stay lit as long as the user keeps them on.
  iface(a)->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
  run(5.0);
  EXPECT_EQ(iface(a)->GetThrusterGroupLevel(THGROUP_MAIN), 1.0);
  // After 5 s at full main level the fuel mass is still 1.0, so the lit beams use none of it.
  EXPECT_EQ(iface(a)->GetFuelMass(), 1.0);
}

// Each withAnimLines call drops that index's existing line and appends its own lines at the end of
// the block. ANIM_3 is good. ANIM_0 lacks a position. Lowercase anim_1 is accepted and its 7.5 is
// clamped to 1.0. ANIM_2 is not a number. ANIM_4, ANIM_-1 and ANIM_ name no sequence that PadTa
// has.
TEST_F(Sequences, LoadAppliesGoodLinesAndSkipsBadOnes) {
  createLanded("PadTa", "TALVOR\\PadTa");
  std::string scn = save();
  scn = withAnimLines(scn, "PadTa", 3, {"ANIM_3 1 0.5000"});
  scn = withAnimLines(scn, "PadTa", 0, {"ANIM_0 1"});           // position missing
  scn = withAnimLines(scn, "PadTa", 1, {"anim_1 2 7.5"});       // any case; beyond the travel
  scn = withAnimLines(scn, "PadTa", 2, {"ANIM_2 x 0.3"});       // not a number
  scn = withAnimLines(scn, "PadTa", 4, {"ANIM_4 1 0.5000", "ANIM_-1 1 0.5", "ANIM_ 1 0.5"});
  reload(scn);
  OBJHANDLE h = oapiGetVesselByName("PadTa");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(host::animationCount(iface(h)), 4u);
  EXPECT_EQ(anim(h, 3), 0.5);
  EXPECT_EQ(anim(h, 1), 1.0);
  sim->step();
  // The loaded ANIM_3 was opening at 0.5, so one step adds 0.116 × dt.
  EXPECT_NEAR(anim(h, 3), 0.5 + 0.116 * sim->dt(), 1e-12);
  std::string out = save();
  EXPECT_EQ(animLine(out, "PadTa", 0), "-2 0.0000");
  EXPECT_EQ(animLine(out, "PadTa", 1), "2 1.0000");
  EXPECT_EQ(animLine(out, "PadTa", 2), "-2 0.0000");
  EXPECT_EQ(animLine(out, "PadTa", 4), "");
  // The malformed lines are named in the log; lines for other vessels' sequences are not.
  int named = 0;
  for (const host::Event& e : sim->events())
    if (e.kind == host::Event::Log && e.text.find("PadTa: scenario line ignored") != std::string::npos) {
      ++named;
      EXPECT_TRUE(e.text.find("ANIM_0 1") != std::string::npos || e.text.find("ANIM_2 x 0.3") != std::string::npos)
          << e.text;
    }
  // Only the ANIM_0 and ANIM_2 lines are logged. The three lines naming absent sequences are
  // dropped without a message.
  EXPECT_EQ(named, 2);
}

// A state outside closed, closing, opening and open (or one too large to read)
// is skipped like any malformed line, never kept or saved back.
TEST_F(Sequences, StatesOutsideTheirSetAreSkipped) {
  struct Case {
    const char* vessel;
    const char* cls;
    int index;
    const char* line;
  };
  // The valid states are -2, -1, 1 and 2. 4294967297 is 2^32 + 1, one past what 32 bits hold. The
  // values 0, 3 and -3 sit just outside the set.
  const Case cases[] = {
      {"PadTa", "TALVOR\\PadTa", 1, "ANIM_1 99999999999 0.5"}, {"PadTa", "TALVOR\\PadTa", 1, "ANIM_1 4294967297 0.5"},
      {"PadTa", "TALVOR\\PadTa", 0, "ANIM_0 0 0.5"},           {"PadTb", "TALVOR\\PadTb", 5, "ANIM_5 3 0.5"},
      {"CrossWayA", "TALVOR\\CrossWayA", 1, "ANIM_1 -3 0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    start();
    createLanded(c.vessel, c.cls);
    reload(withAnimLines(save(), c.vessel, c.index, {c.line}));
    OBJHANDLE h = oapiGetVesselByName(c.vessel);
    ASSERT_NE(h, nullptr);
    // A skipped line leaves the sequence at its default: closed, at 0.
    EXPECT_EQ(anim(h, c.index), 0.0);
    EXPECT_EQ(animLine(save(), c.vessel, c.index), "-2 0.0000");
    bool named = false;
    for (const host::Event& e : sim->events())
      named = named || (e.kind == host::Event::Log && e.text.find("scenario line ignored") != std::string::npos &&
                        e.text.find(c.line) != std::string::npos);
    EXPECT_TRUE(named);
  }
}

}  // namespace
