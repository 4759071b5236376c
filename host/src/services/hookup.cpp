// The services' side of the engine's seam: what the engine asks of them, handed
// over once when the library is loaded.
#include "files.h"
#include "loader.h"
#include "ui.h"

namespace host {

namespace {

class HostServices final : public Services {
 public:
  void start(const SimOptions& opt) override { filesStart(opt); }
  void stop() override { filesStop(); }
  void endFrame() override { uiEndFrame(); }
  VesselClass* findVesselClass(const std::string& classname, InputError* err) override {
    return host::findVesselClass(classname, err);
  }
  FILEHANDLE openClassFile(const VesselClass& cls) override { return host::openClassFile(cls); }
  void closeClassFile(FILEHANDLE f) override { oapiCloseFile(f, FILE_IN); }
  void recordEvent(Event::Kind kind, const std::string& who, const std::string& text) override {
    host::recordEvent(kind, who, text);
  }
  bool takeScenarioLineError(std::string* msg) override { return host::takeScenarioLineError(msg); }
};

HostServices g_hostServices;
// Before any Simulation can be made: nothing else in the library runs at load.
const bool g_installed = (installServices(&g_hostServices), true);

}  // namespace

}  // namespace host
