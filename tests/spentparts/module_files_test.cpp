// Every spent-part deliverable is a plug-in of its own: it exports the entry
// points and needs no other module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "hostapi.h"

namespace {

const char* const kModules[] = {
    "Ts1smbstII_1", "Ts1smbstII_2",   "Rs1bst_1",    "Rs1bst_2",    "T_SRB_1",          "T_SRB_2",
    "TalvorS_s1",   "Ts1sm",          "Talvor_H_s1", "Talvor_s2",   "Talvor_s3",        "QMS_Interstage",
    "Tfairing1_1",  "Tfairing1_2",    "Tfairing3_2", "Tfairing3short_1", "Tfairing3custom_1",
    "Tfairing3custom_2", "QMS5_f1"};

// The shared objects a library asks the loader for (its DT_NEEDED entries).
std::set<std::string> neededLibraries(const std::string& path, bool* ok) {
  std::set<std::string> out;
  std::string cmd = "readelf -d '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  *ok = p != nullptr;
  if (!p) return out;
  char line[1024];
  bool sawDynamic = false;
  while (fgets(line, sizeof line, p)) {
    std::string s = line;
    if (s.find("Dynamic section") != std::string::npos) sawDynamic = true;
    size_t at = s.find("(NEEDED)");
    if (at == std::string::npos) continue;
    size_t open = s.find('[', at), close = s.find(']', at);
    if (open != std::string::npos && close != std::string::npos) out.insert(s.substr(open + 1, close - open - 1));
  }
  *ok = pclose(p) == 0 && sawDynamic;
  return out;
}

}  // namespace

TEST(SpentPartModules, EachIsItsOwnPluginNeedingNoOtherModule) {
  const std::string dir = TALVOR_MODULE_DIR;
  std::set<std::string> moduleFiles;  // every module built, ours and the others'
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".so") moduleFiles.insert(e.path().filename().string());

  for (const char* name : kModules) {
    SCOPED_TRACE(name);
    std::string file = std::string(name) + ".so";
    ASSERT_TRUE(moduleFiles.count(file)) << "no " << file << " in " << dir;
    bool ok = false;
    auto needed = neededLibraries(dir + "/" + file, &ok);
    ASSERT_TRUE(ok) << "readelf could not read " << file;
    EXPECT_TRUE(needed.count("libhost.so")) << "modules run on the host library";
    for (const auto& lib : needed) EXPECT_FALSE(moduleFiles.count(lib)) << file << " needs module " << lib;

  }
}

// Every plug-in exports the simulator's six entry points; the version comes from
// the module glue, which asks the host, and the date is the build's.
TEST(SpentPartModules, EveryModuleExportsTheEntryPoints) {
  const std::string dir = TALVOR_MODULE_DIR;
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".so") continue;
    SCOPED_TRACE(e.path().filename().string());
    void* dl = dlopen(e.path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(dl) << dlerror();
    for (const char* sym : {"ovcInit", "ovcExit", "InitModule", "ExitModule", "ModuleDate", "GetModuleVersion"})
      EXPECT_TRUE(dlsym(dl, sym)) << "missing " << sym;
    if (auto version = reinterpret_cast<int (*)()>(dlsym(dl, "GetModuleVersion"))) {
      EXPECT_EQ(version(), oapiGetModuleVersion());
    }
    if (auto date = reinterpret_cast<char* (*)()>(dlsym(dl, "ModuleDate"))) {
      EXPECT_EQ(std::string(date()).size(), sizeof __DATE__ - 1) << date();  // "Mmm dd yyyy"
    }
    dlclose(dl);
    ++checked;
  }
  EXPECT_GE(checked, 30) << "the thirty vessel modules";
}
