// The headless user interface driven by the test module: dialogs built from its
// resource script, input boxes answered from the queue, sound cues, the debug
// line, the log and the HUD.
#include "fixture.h"
#include "hostapi.h"
#include "soundplugin.h"
#include "loader.h"
#include "rcfile.h"
#include "ui.h"

using HeadlessUi = HostFiles;

namespace {
// Scenario shared by the tests that load one: a single TestVessel named Rocket landed on Earth
// with the focus on it. Its IGNITION 0.5 is the sim time the sound and debug tests expect ignition
// at, and the input-box test finds the same item rewritten in a save.
const char* kPad =
    "BEGIN_FOCUS\n  Ship Rocket\nEND_FOCUS\n"
    "BEGIN_SHIPS\n"
    "Rocket:TestVessel\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\n  IGNITION 0.5\nEND\n"
    "END_SHIPS\n";

// Counts the recorded events of one kind whose text contains the given piece anywhere, so "open"
// matches every dialog opening and an empty piece matches every event of that kind.
int countEvents(const host::Simulation& sim, host::Event::Kind kind, const std::string& text) {
  int n = 0;
  for (const auto& e : sim.events())
    if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
  return n;
}
}  // namespace

TEST_F(HeadlessUi, DialogFromTheModuleTemplateAndItsControls) {
  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(write("pad.scn", kPad), &err)) << err.what();
  sim.pressKeys({OAPI_KEY_W});
  ASSERT_EQ(countEvents(sim, host::Event::Dialog, "open \"Test Status\""), 1);
  host::VesselClass* cls = host::findVesselClass("TestVessel", &err);
  ASSERT_NE(cls, nullptr);
  HINSTANCE inst = host::instanceOf(cls->lib);
  // The dialog's record is found from the module's instance plus resource id 101, the same pair
  // oapiFindDialog takes to give the window handle.
  const host::DialogRec* d = host::dialogRecord(inst, 101);
  HWND hwnd = oapiFindDialog(inst, 101);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->resourceId, 101);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ASSERT_EQ(d->controls.size(), 4u);
  EXPECT_EQ(d->control(1002)->text, "Fuel: \"full\"");
  EXPECT_EQ(d->control(1002)->cls, "Static");
  EXPECT_EQ(d->control(-1)->cls, "Button");
  EXPECT_EQ(d->control(1003)->text, "READY");  // written by WM_INITDIALOG
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, 1003)));
  // The control's font handle leads to a font record, which shows the face and height the dialog
  // asked for.
  const host::FontRec* font = host::fontRecord(d->control(1001)->font);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->face, "Arial");
  EXPECT_EQ(font->height, 20);

  sim.step();  // the module refreshes its window every frame
  char buf[64];
  EXPECT_GT(GetDlgItemText(hwnd, 1001, buf, sizeof buf), 0u);
  // One step after opening gives counter 1; the HUD test below reads the same counter as 51 after
  // 51 steps.
  EXPECT_STREQ(buf, "Counter 1");
  // "Counter 1" has nine characters; a five-byte buffer holds four of them and the terminating
  // zero, so the call returns 4.
  EXPECT_EQ(GetDlgItemText(hwnd, 1001, buf, 5), 4u);  // cut to the caller's buffer
  EXPECT_STREQ(buf, "Coun");

  // A changed text is an event; the same text written again is not.
  SetDlgItemText(hwnd, 1002, "Fuel: low");
  SetDlgItemText(hwnd, 1002, "Fuel: low");
  // Two identical writes, one Control event: only the first one changed the text.
  EXPECT_EQ(countEvents(sim, host::Event::Control, "\"Fuel: low\""), 1);

  sim.pressKeys({OAPI_KEY_W});  // opening it again keeps the one window
  // "open" matches any opening, so a count of 1 shows the second press made no new window.
  EXPECT_EQ(countEvents(sim, host::Event::Dialog, "open"), 1);
  // ShowWindow returns true here because the window was visible before the call, and hiding the
  // dialog hides its controls too.
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, 1002)));

  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // the close box
  // IDCANCEL destroys the dialog, so its handle no longer finds a record and the module logs its
  // close message once.
  EXPECT_EQ(host::dialogRecord(hwnd), nullptr);
  EXPECT_EQ(countEvents(sim, host::Event::Log, "status window closed"), 1);
  // The stale handle reaches nothing.
  EXPECT_FALSE(SetDlgItemText(hwnd, 1001, "x"));
  EXPECT_EQ(GetDlgItem(hwnd, 1001), nullptr);
  oapiCloseDialog(hwnd);
  // Closing the already destroyed dialog through oapiCloseDialog does not reach the module again;
  // the log count stays at 1.
  EXPECT_EQ(countEvents(sim, host::Event::Log, "status window closed"), 1);
}

TEST_F(HeadlessUi, ResourceScriptReader) {
  write("res/resource.h", "#define IDD_MAIN 210\n#define IDC_TEXT 2001\n");
  // The script mixes in a STRINGTABLE that must be skipped, a STYLE continued after a trailing
  // "|", a string with doubled quotes, a CONTROL naming its class and an EDITTEXT with NOT
  // WS_VISIBLE.
  std::string rc = write("res/t.rc",
                         "#include \"resource.h\"\n"
                         "STRINGTABLE\nBEGIN\n  1 \"not a dialog\"\nEND\n"
                         "IDD_MAIN DIALOGEX 0, 0, 100, 50\n"
                         "STYLE WS_POPUP |\n    WS_CAPTION\n"
                         "CAPTION \"Main\"\n"
                         "BEGIN\n"
                         "  CTEXT \"Hello, \"\"world\"\"\",IDC_TEXT,1,2,3,4\n"
                         "  CONTROL \"\",2002,\"Static\",SS_LEFT |\n      WS_GROUP,1,2,3,4\n"
                         "  EDITTEXT 2003,1,2,3,4,NOT WS_VISIBLE\n"
                         "END\n");
  std::vector<host::RcDialog> dialogs;
  host::InputError err;
  ASSERT_TRUE(host::parseRcFile(rc, &dialogs, &err)) << err.what();
  // Only the DIALOGEX block becomes a dialog; the string table yields none.
  ASSERT_EQ(dialogs.size(), 1u);
  // IDD_MAIN is resolved through the #include of resource.h to 210.
  EXPECT_EQ(dialogs[0].id, 210);
  EXPECT_EQ(dialogs[0].caption, "Main");
  ASSERT_EQ(dialogs[0].controls.size(), 3u);
  EXPECT_EQ(dialogs[0].controls[0].id, 2001);
  // Each doubled quote in the script reads as one quote in the text.
  EXPECT_EQ(dialogs[0].controls[0].text, "Hello, \"world\"");
  EXPECT_EQ(dialogs[0].controls[1].id, 2002);
  EXPECT_EQ(dialogs[0].controls[2].cls, "Edit");
  // EDITTEXT gets the Edit class, and NOT WS_VISIBLE clears its visible flag.
  EXPECT_FALSE(dialogs[0].controls[2].visible);

  std::string bad = write("res/bad.rc", "7 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\",IDC_UNKNOWN,1,2,3,4\nEND\n");
  dialogs.clear();
  EXPECT_FALSE(host::parseRcFile(bad, &dialogs, &err));
  // The undefined IDC_UNKNOWN sits on the third line of bad.rc (the LTEXT line, counting from 1),
  // and the error names both that line and the symbol.
  EXPECT_EQ(err.line, 3);
  EXPECT_NE(err.message.find("IDC_UNKNOWN"), std::string::npos);
}

TEST_F(HeadlessUi, InputBoxesTakeQueuedAnswersInOrder) {
  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(write("pad.scn", kPad), &err)) << err.what();
  std::string msg, saved = (dir / "s.scn").string();

  sim.pressKeys({OAPI_KEY_A});  // no answer yet: the box waits
  // Pending boxes are listed by their title.
  EXPECT_EQ(host::pendingInputBoxes(), std::vector<std::string>{"Ignition time [s]"});
  sim.queueInputAnswer("soon");  // refused by the module: the box stays open
  EXPECT_EQ(host::pendingInputBoxes().size(), 1u);
  sim.queueInputAnswer("250");
  // An accepted answer closes the box.
  EXPECT_TRUE(host::pendingInputBoxes().empty());
  ASSERT_TRUE(sim.saveScenario(saved, &msg)) << msg;
  // The module stored the accepted 250 as its IGNITION value, which the save writes out.
  EXPECT_NE(readFile(saved).find("  IGNITION 250\n"), std::string::npos);

  sim.queueInputAnswer("300");  // answered as soon as the next box opens
  sim.queueInputAnswer("400");
  sim.pressKeys({OAPI_KEY_A});
  ASSERT_TRUE(sim.saveScenario(saved, &msg)) << msg;
  // The box takes the first queued answer, so the save shows 300, not 400.
  EXPECT_NE(readFile(saved).find("  IGNITION 300\n"), std::string::npos);
  // The refused "soon" left exactly one InputBox event.
  EXPECT_EQ(countEvents(sim, host::Event::InputBox, "\"soon\" refused"), 1);
}

TEST_F(HeadlessUi, SoundCuesOnlyFromLoadedSlotsOfValidConnections) {
  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(write("pad.scn", kPad), &err)) << err.what();
  OBJHANDLE rocket = oapiGetVesselByName("Rocket");
  int id = ConnectToOrbiterSoundDLL3(rocket);  // the module connected at post-creation: same id
  EXPECT_EQ(id, 0);
  // Each pair names either a slot with no wave loaded or a connection id that is not connected;
  // play and stop both return false for all of them.
  for (auto [cid, slot] : std::vector<std::pair<int, int>>{{id, 2}, {id, 0}, {id, 61}, {1, 1}, {-1, 1}, {60, 1}}) {
    EXPECT_FALSE(PlayVesselWave3(cid, slot)) << cid << " " << slot;
    EXPECT_FALSE(StopVesselWave3(cid, slot)) << cid << " " << slot;
  }
  char wave[] = "out_of_range.wav";
  // Slot 61 refuses a load, so the play that follows has nothing to play either.
  EXPECT_FALSE(RequestLoadVesselWave3(id, 61, wave, DEFAULT));
  EXPECT_FALSE(PlayVesselWave3(id, 61));
  // None of the refused calls leaves a sound record.
  EXPECT_TRUE(host::soundRecords().empty());

  while (sim.simTime() < 0.6) sim.step();  // ignition at 0.5 s plays slot 1
  ASSERT_EQ(host::soundRecords().size(), 1u);
  const host::SoundRec& r = host::soundRecords()[0];
  EXPECT_EQ(r.vessel, "Rocket");
  EXPECT_EQ(r.slot, 1);
  EXPECT_EQ(r.wave, "Sound\\Test\\ignition.wav");
  // The record holds the sim time of the step that played the wave, within 0.021 s of the 0.5 s
  // ignition.
  EXPECT_NEAR(r.simt, 0.5, 0.021);
  EXPECT_EQ(countEvents(sim, host::Event::Sound, "play slot 1 Sound\\Test\\ignition.wav"), 1);

  // Sixty connections at most; the next vessel gets none and stays silent.
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(7e6, 0, 0);
  vs.rvel = _V(0, 0, 7500);
  // Rocket holds id 0, so Extra1 to Extra59 take ids 1 to 59 and fill the sixty connections;
  // Extra60 is left with -1.
  for (int i = 1; i <= 60; ++i)
    ASSERT_NE(sim.createVessel("Extra" + std::to_string(i), "TestVessel", vs, &err), nullptr) << err.what();
  EXPECT_EQ(ConnectToOrbiterSoundDLL3(oapiGetVesselByName("Extra59")), 59);
  EXPECT_EQ(ConnectToOrbiterSoundDLL3(oapiGetVesselByName("Extra60")), -1);
}

TEST_F(HeadlessUi, DebugLineLogAnnotationsAndHud) {
  host::Simulation& sim = start();
  host::InputError err;
  ASSERT_TRUE(sim.loadScenario(write("pad.scn", kPad), &err)) << err.what();
  for (int i = 0; i < 50; ++i) sim.step();
  // The module writes the line once at ignition; an unchanged line is one event.
  EXPECT_EQ(sim.debugString(), "Rocket: IGNITION");
  EXPECT_EQ(countEvents(sim, host::Event::Debug, "Rocket: IGNITION"), 1);
  // The module's log line lands in the simulation's log file, not just in the event list.
  EXPECT_NE(readFile(sim.logPath()).find("TestVessel: main engine ignition\n"), std::string::npos);
  // Clearing the buffer in place counts as a change: on the next step the empty line is recorded
  // as the second Debug event.
  oapiDebugString()[0] = 0;
  sim.step();
  EXPECT_EQ(countEvents(sim, host::Event::Debug, ""), 2);  // cleared: recorded too

  NOTEHANDLE n = oapiCreateAnnotation(true, 0.8, _V(1, 1, 0));
  oapiAnnotationSetPos(n, 0.1, 0.2, 0.5, 0.6);
  oapiAnnotationSetText(n, (char*)"Press [A]");
  // Setting the same text again adds no Annotation event.
  oapiAnnotationSetText(n, (char*)"Press [A]");
  ASSERT_EQ(host::annotations().size(), 1u);
  EXPECT_EQ(host::annotations()[0].text, "Press [A]");
  // x2 holds the third value passed to oapiAnnotationSetPos.
  EXPECT_EQ(host::annotations()[0].x2, 0.5);
  EXPECT_EQ(countEvents(sim, host::Event::Annotation, "Press [A]"), 1);
  EXPECT_TRUE(oapiDelAnnotation(n));
  // A second delete of the same handle returns false.
  EXPECT_FALSE(oapiDelAnnotation(n));
  oapiAnnotationSetText(n, (char*)"gone");  // a deleted note takes nothing
  EXPECT_TRUE(host::annotations().empty());

  std::vector<host::HudText> hud = sim.drawHud();
  ASSERT_EQ(hud.size(), 2u);
  // The counter rises once per step; 51 steps have run by now (50 plus the one after clearing), so
  // COUNTER 51.
  EXPECT_EQ(hud[0].text, "COUNTER 51");
  // rfind with position 0 only checks the start of the text, so any fuel figure after "FUEL "
  // passes.
  EXPECT_EQ(hud[1].text.rfind("FUEL ", 0), 0u);
}
