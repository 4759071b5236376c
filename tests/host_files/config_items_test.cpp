// Configuration files through FILEHANDLEs: items written and read back, the run
// folder searched before the shipped folders, whole-file replacement.
#include "fixture.h"
#include "hostapi.h"

using ConfigItems = HostFiles;

TEST_F(ConfigItems, ItemsRoundTripThroughBackslashPathsInTheRunFolder) {
  start();
  // The backslash path becomes folders under the run folder, created on demand, as the check on
  // the written path below shows.
  FILEHANDLE f = oapiOpenFile("Sub\\Dir\\items.cfg", FILE_OUT, CONFIG);
  ASSERT_NE(f, nullptr);
  oapiWriteItem_string(f, (char*)"Name", (char*)"Payload A");
  oapiWriteItem_float(f, (char*)"Third", 1.0 / 3.0);
  oapiWriteItem_int(f, (char*)"Count", -42);
  oapiWriteItem_bool(f, (char*)"Armed", true);
  oapiWriteItem_vec(f, (char*)"Offset", _V(1.5, -2e-7, 12345678.25));
  oapiWriteLine(f, (char*)"; a comment line");
  // The key differs from "Third" only in case; reading "third" later still gives 1/3, so the first
  // matching item wins.
  oapiWriteItem_float(f, (char*)"third", 99);  // a later duplicate never wins
  oapiCloseFile(f, FILE_OUT);

  fs::path written = dir / "run" / "Sub" / "Dir" / "items.cfg";
  ASSERT_TRUE(fs::exists(written));
  // Once the handle is closed, no temporary ".part" file is left beside the written one.
  EXPECT_FALSE(fs::exists(written.string() + ".part"));

  // Every part of the path is in a different case from the write, yet the file is found.
  f = oapiOpenFile("sub\\dir\\ITEMS.cfg", FILE_IN, CONFIG);  // any case finds it
  ASSERT_NE(f, nullptr);
  char s[256];
  double d = 0;
  int i = 0;
  bool b = false;
  VECTOR3 v{};
  ASSERT_TRUE(oapiReadItem_string(f, (char*)"NAME", s));
  EXPECT_STREQ(s, "Payload A");
  ASSERT_TRUE(oapiReadItem_float(f, (char*)"third", d));
  // Exact equality: the float is written with enough digits for 1/3 to read back bit for bit.
  EXPECT_EQ(d, 1.0 / 3.0);
  ASSERT_TRUE(oapiReadItem_int(f, (char*)"count", i));
  EXPECT_EQ(i, -42);
  ASSERT_TRUE(oapiReadItem_bool(f, (char*)"Armed", b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(oapiReadItem_vec(f, (char*)"Offset", v));
  EXPECT_EQ(v.x, 1.5);
  EXPECT_EQ(v.y, -2e-7);
  EXPECT_EQ(v.z, 12345678.25);
  EXPECT_FALSE(oapiReadItem_float(f, (char*)"Missing", d));
  // An item that exists but holds text fails as a number instead of reading as zero.
  EXPECT_FALSE(oapiReadItem_float(f, (char*)"Name", d));  // text is not a number
  oapiCloseFile(f, FILE_IN);
}

TEST_F(ConfigItems, RunFolderIsSearchedBeforeTheShippedFolders) {
  write("config/Talvor_X/prio.cfg", "Value = 1\nOnlyShipped = 7\n");
  start();
  // The run folder's copy is written after start(), so the search happens when the file is opened.
  write("run/Talvor_X/prio.cfg", "; the run's own copy\nValue = 2\n");
  FILEHANDLE f = oapiOpenFile("Talvor_X\\prio.cfg", FILE_IN, CONFIG);
  ASSERT_NE(f, nullptr);
  double v = 0;
  ASSERT_TRUE(oapiReadItem_float(f, (char*)"Value", v));
  EXPECT_EQ(v, 2);
  // The run folder's file hides the shipped one completely: items are not merged across folders.
  EXPECT_FALSE(oapiReadItem_float(f, (char*)"OnlyShipped", v));
  oapiCloseFile(f, FILE_IN);

  EXPECT_EQ(oapiOpenFile("Talvor_X\\none.cfg", FILE_IN, CONFIG), nullptr);
  // With FILE_IN_ZEROONFAIL, a missing file still gives a handle, and every read from it fails.
  FILEHANDLE z = oapiOpenFile("Talvor_X\\none.cfg", FILE_IN_ZEROONFAIL, CONFIG);
  ASSERT_NE(z, nullptr);
  EXPECT_FALSE(oapiReadItem_float(z, (char*)"Value", v));
  oapiCloseFile(z, FILE_IN_ZEROONFAIL);
}

TEST_F(ConfigItems, AppendContinuesTheShippedFileAndReplaceIsWholeOrNothing) {
  std::string shipped = write("config/Talvor_X/report.txt", "first report\n");
  start();
  // No run copy exists yet, so the append starts from the shipped text and writes the result into
  // the run folder.
  FILEHANDLE f = oapiOpenFile("Talvor_X\\report.txt", FILE_APP, CONFIG);
  ASSERT_NE(f, nullptr);
  oapiWriteLine(f, (char*)"second report");
  oapiCloseFile(f, FILE_APP);
  EXPECT_EQ(readFile(dir / "run" / "Talvor_X" / "report.txt"), "first report\nsecond report\n");
  EXPECT_EQ(readFile(shipped), "first report\n");  // the installation's file is left alone

  // While a replacement is being written the previous file stays complete.
  write("run/Talvor_X/launchtime.ini", "Launch MJD = 1\n");
  f = oapiOpenFile("Talvor_X\\launchtime.ini", FILE_OUT, CONFIG);
  oapiWriteItem_float(f, (char*)"Launch MJD", 60000.25);
  // Before the close, the earlier content is still read whole.
  EXPECT_EQ(readFile(dir / "run" / "Talvor_X" / "launchtime.ini"), "Launch MJD = 1\n");
  oapiCloseFile(f, FILE_OUT);
  EXPECT_EQ(readFile(dir / "run" / "Talvor_X" / "launchtime.ini"), "Launch MJD = 60000.25\n");

  // Writes cannot leave the run folder.
  EXPECT_EQ(oapiOpenFile("..\\escape.txt", FILE_OUT, CONFIG), nullptr);
  // The path climbs two levels from Talvor_X, which puts it one level above the run folder, so it
  // is refused.
  EXPECT_EQ(oapiOpenFile("Talvor_X\\..\\..\\escape.txt", FILE_APP, CONFIG), nullptr);
  EXPECT_EQ(oapiOpenFile("/tmp/escape.txt", FILE_OUT, CONFIG), nullptr);
  EXPECT_FALSE(fs::exists(dir / "escape.txt"));

  // Closed or made-up handles are ignored.
  oapiCloseFile(f, FILE_OUT);
  // f was already closed, so this write and the read below must do nothing.
  oapiWriteLine(f, (char*)"late");
  double d;
  EXPECT_FALSE(oapiReadItem_float(f, (char*)"Launch MJD", d));
}
