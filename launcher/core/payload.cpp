// The payload: read from the payload file named by the scenario, carried as
// meshes and mass, and released as vessels of their own classes.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Launcher.h"

namespace talvor {

namespace {

constexpr size_t kTextField = 256;  // payload text members hold 255 characters

// The format check is a GCC/Clang extension; the Microsoft compiler goes without it.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void logf(const char* fmt, ...) {
  char line[700];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  writeLog(line);
}

// One payload file, read item by item. The host's readers leave a value alone
// when its item is missing or unreadable; the user learns from the log which
// file and item were at fault, and the value stays at zero or empty.
class PayloadReader {
 public:
  PayloadReader(FILEHANDLE f, const char* path) : f_(f), path_(path) {}

  void text(const char* item, char* out, bool required) {
    char buf[4096];  // wider than any line the host keeps, then cut to the field
    if (!oapiReadItem_string(f_, tag(item), buf)) {
      if (required) logf("payload file \"%s\": no %s item", path_, item);
      return;
    }
    buf[sizeof buf - 1] = '\0';
    if (std::strlen(buf) >= kTextField)
      logf("payload file \"%s\": %s is longer than 255 characters and is cut", path_, item);
    const size_t n = std::min(std::strlen(buf), kTextField - 1);
    std::memcpy(out, buf, n);
    out[n] = '\0';
  }

  void number(const char* item, double& out, bool required) {
    double v = 0;
    if (oapiReadItem_float(f_, tag(item), v) && std::isfinite(v)) {
      out = v;
      return;
    }
    complain(item, required, "is not a number");
  }

  void vector(const char* item, VECTOR3& out, bool required) {
    VECTOR3 v = _V(0, 0, 0);
    if (oapiReadItem_vec(f_, tag(item), v) && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) {
      out = v;
      return;
    }
    complain(item, required, "is not three numbers");
  }

 private:
  char* tag(const char* item) {
    std::snprintf(tag_, sizeof tag_, "%s", item);
    return tag_;
  }
  void complain(const char* item, bool required, const char* what) {
    char buf[4096];
    if (oapiReadItem_string(f_, tag(item), buf)) {
      logf("payload file \"%s\": %s %s; it is ignored", path_, item, what);
    } else if (required) {
      logf("payload file \"%s\": no %s item", path_, item);
    }
  }

  FILEHANDLE f_;
  const char* path_;
  char tag_[64] = {};
};

}  // namespace

// The payload file's items; false when there is no file to read.
bool Launcher::readPayloadItems() {
  FILEHANDLE f = payloadFile[0] ? oapiOpenFile(payloadFile, FILE_IN, CONFIG) : nullptr;
  if (!f) {
    if (payloadFile[0])
      logf("payload file \"%s\" cannot be opened: the launcher carries no payload", payloadFile);
    else
      writeLog("no PAYLOAD_FILE given: the launcher carries no payload");
    return false;
  }
  double thermal = 0;
  struct Item {
    const char* name;
    char* text;
    double* number;
    VECTOR3* vec;
    bool dispenserOnly;  // secondary payload and dispenser items
    bool required;
  };
  // The reading order; the variants without a dispenser skip its items.
  const Item items[] = {
      {"MESHNAME", plMeshName, nullptr, nullptr, false, true},
      {"SECONDARY_PAYLOAD_MESHNAME", secMeshName, nullptr, nullptr, true, false},
      {"NAME", plName, nullptr, nullptr, false, true},
      {"SECONDARY_PAYLOAD_NAME", secName, nullptr, nullptr, true, false},
      {"MODULE", plModule, nullptr, nullptr, false, true},
      {"SECONDARY_PAYLOAD_MODULE", secModule, nullptr, nullptr, true, false},
      {"WEIGHT", nullptr, &plMass, nullptr, false, true},
      {"THERMAL_CONTROL", nullptr, &thermal, nullptr, false, false},
      {"SECONDARY_PAYLOAD_WEIGHT", nullptr, &secMass, nullptr, true, false},
      {"OFFSET", nullptr, nullptr, &plMeshOffset, false, false},
      {"SECONDARY_PAYLOAD_OFFSET", nullptr, nullptr, &secMeshOffset, true, false},
      {"SPEED", nullptr, nullptr, &plSpeed, false, false},
      {"SECONDARY_PAYLOAD_SPEED", nullptr, nullptr, &secSpeed, true, false},
      {"VISIBLE", nullptr, &plVisible, nullptr, false, false},
      {"DPCS_MESHNAME", dpcsMeshName, nullptr, nullptr, true, false},
      {"DPCS_MODULE", dpcsModule, nullptr, nullptr, true, false},
      {"DPCS_OFFSET", nullptr, nullptr, &dpcsMeshOffset, true, false},
      {"DPCS_WEIGHT", nullptr, &dpcsMass, nullptr, true, false},
      {"ADAPTER_MESHNAME", adapterMeshName, nullptr, nullptr, false, false},
      {"ADAPTER_OFFSET", nullptr, nullptr, &adapterMeshOffset, false, false},
      {"FAIRING_TYPE", nullptr, &fairingType, nullptr, false, false},
      {"FAIRING_CUSTOM_MESHNAME", fairingCustomMesh, nullptr, nullptr, false, false},
      {"FAIRING_CUSTOM_OFFSET", nullptr, nullptr, &fairingCustomOffset, false, false},
  };
  PayloadReader rd(f, payloadFile);
  for (const Item& it : items) {
    if (it.dispenserOnly && !vd.hasDispenser) continue;
    if (it.text) rd.text(it.name, it.text, it.required);
    if (it.number) rd.number(it.name, *it.number, it.required);
    if (it.vec) rd.vector(it.name, *it.vec, it.required);
  }
  oapiCloseFile(f, FILE_IN);
  thermalControl = thermal != 0;

  // A negative mass would make the vehicle lighter than its own structure.
  const struct { const char* item; double* mass; } masses[] = {
      {"WEIGHT", &plMass}, {"SECONDARY_PAYLOAD_WEIGHT", &secMass}, {"DPCS_WEIGHT", &dpcsMass}};
  for (const auto& m : masses)
    if (*m.mass < 0) {
      logf("payload file \"%s\": %s is negative and is read as 0", payloadFile, m.item);
      *m.mass = 0;
    }
  if (fairingType != 0 && fairingType != 1 && fairingType != 2) {
    logf("payload file \"%s\": FAIRING_TYPE is not 0, 1 or 2; the regular fairing is used", payloadFile);
    fairingType = 0;
  }
  if (plVisible <= 0 || plVisible > 1) plVisible = 0;

  return true;
}

void Launcher::readPayloadFile() {
  secMass = dpcsMass = 0;
  secMeshOffset = secSpeed = _V(0, 0, 0);
  adapterMeshName[0] = fairingCustomMesh[0] = secMeshName[0] = dpcsMeshName[0] = '\0';
  // A crewed flight carries its fixed crew configuration instead of a file; the
  // capsule's wins over the Velastra's when a scenario names both.
  if (hasOrlena)
    crewPayloadConfig(vd.crew);
  else if (hasVelastra)
    crewPayloadConfig(vd.velastra);
  else if (!readPayloadItems())
    return;

  hasAdapter = adapterMeshName[0] != '\0';
  hasDpcs = dpcsMeshName[0] != '\0';
  hasSecondary = secMeshName[0] != '\0';
  fairingCustomOffsetCopy = fairingCustomOffset;
  if (fairingCustomMesh[0]) {
    std::snprintf(fairingCustomMesh1, sizeof fairingCustomMesh1, "%s_1", fairingCustomMesh);
    std::snprintf(fairingCustomMesh2, sizeof fairingCustomMesh2, "%s_2", fairingCustomMesh);
  } else if (fairingType == 2) {
    logf("payload file \"%s\": FAIRING_TYPE 2 without FAIRING_CUSTOM_MESHNAME; the halves have no meshes",
         payloadFile);
  }

  // Without a dispenser the payload mesh belongs to the file's reading.
  if (!vd.hasDispenser && plMeshName[0]) {
    hMeshPayload = oapiLoadMeshGlobal(plMeshName);
    mshPayload = (int)AddMesh(hMeshPayload, &plMeshOffset);
    writeLog("payload mesh loaded");
  }
}

void Launcher::loadPayloadMeshes() {
  if (vd.hasDispenser) {
    if (hasSecondary) {
      hMeshSecondary = oapiLoadMeshGlobal(secMeshName);
      mshSecondary = (int)AddMesh(hMeshSecondary, &secMeshOffset);
      logf("Secondary Payload mesh loaded %i", mshSecondary);
    }
    if (hasDpcs) {
      hMeshDpcs = oapiLoadMeshGlobal(dpcsMeshName);
      mshDpcs = (int)AddMesh(hMeshDpcs, &dpcsMeshOffset);
      logf("dpcs mesh loaded %i", mshDpcs);
    }
    // No file, no mesh: an empty record would stand for nothing.
    if (plMeshName[0]) {
      hMeshPayload = oapiLoadMeshGlobal(plMeshName);
      mshPayload = (int)AddMesh(hMeshPayload, &plMeshOffset);
      logf("payload mesh loaded %i", mshPayload);
    }
  }
  if (hasAdapter) {
    hMeshAdapter = oapiLoadMeshGlobal(adapterMeshName);
    mshAdapter = (int)AddMesh(hMeshAdapter, &adapterMeshOffset);
    writeLog("adapter mesh loaded");
  }
}

}  // namespace talvor
