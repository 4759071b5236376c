// Pad keys: attach mode, point selection, manual attach and detach, the
// sequences' own keys, and PadTc's position record.
#include <cstdio>
#include <cstring>

#include "launch_pad.h"

// Acts only on key presses. Shift with a numpad key works only in attach mode, while A toggles
// that mode. Every path returns 0.
int LaunchPad::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
  if (!down) return 0;
  if (KEYMOD_SHIFT(kstate)) {
    if (attachMode) {
      if (key == OAPI_KEY_NUMPAD4) {
        // At the first point the selection stays at 0 instead of wrapping.
        if (--attachSel < 0) attachSel = 0;
      } else if (key == OAPI_KEY_NUMPAD6) {
        // Past the last point the selection wraps to 0; with kNumPoints = 1 it never leaves 0.
        if (++attachSel > kNumPoints - 1) attachSel = 0;
      } else if (key == OAPI_KEY_NUMPAD0) {
        manualAttach(attachSel);
      }
    }
  } else if (key == OAPI_KEY_A) {
    attachMode = !attachMode;
    // clbkPostStep blanks the debug string at its next step, so switching the mode off clears the
    // attach line.
    clearDebugPending = 1;
    if (pad.writesStatusFile) writeStatusFile();
  }
  // Every pressed key, shifted or not, also reaches the sequences' own key toggles.
  toggleSequencesByKey(seq, pad.nseq, key);
  return 0;
}

// Detach what hangs at point i, or else hang the nearest free child-side point
// of another vessel that lies within the point's capture range.
void LaunchPad::manualAttach(int i) {
  if (i < 0 || i >= kNumPoints) return;
  if (GetAttachmentStatus(hAtt[i])) {
    DetachChild(hAtt[i], 0.0);
    return;
  }
  VECTOR3 P;
  Local2Global(attDefs[i].pos, P);
  // best starts far above any real distance, so the first point in range always replaces it.
  double best = 1e50;
  OBJHANDLE bestVessel = nullptr;
  ATTACHMENTHANDLE bestPoint = nullptr;
  for (DWORD k = 0; k < oapiGetVesselCount(); ++k) {
    OBJHANDLE h = oapiGetVesselByIndex((int)k);
    if (h == GetHandle()) continue;
    VESSEL* v = oapiGetVesselInterface(h);
    VECTOR3 gpos;
    v->GetGlobalPos(gpos);
    // Coarse filter: skip vessels whose centre lies at least both sizes summed away from the pad
    // point.
    if (GetSize() + v->GetSize() <= dist(gpos, P)) continue;
    // Only child-side points of the other vessel are candidates, and any point already holding
    // something is skipped.
    for (DWORD j = 0; j < v->AttachmentCount(true); ++j) {
      ATTACHMENTHANDLE a = v->GetAttachmentHandle(true, j);
      if (v->GetAttachmentStatus(a)) continue;
      VECTOR3 pos, dir, rot, g;
      v->GetAttachmentParams(a, pos, dir, rot);
      v->Local2Global(pos, g);
      double e = dist(g, P);
      // A point qualifies only when strictly closer than the pad point's range. The nearest of all
      // qualifying points wins.
      if (e < attDefs[i].range && e < best) {
        best = e;
        bestVessel = h;
        bestPoint = a;
      }
    }
  }
  // If nothing qualified, the pad stays empty.
  if (bestVessel) AttachChild(bestVessel, hAtt[i], bestPoint);
}

// Appends the pad's exact surface position, for whoever sets up launch sites.
void LaunchPad::writeStatusFile() {
  // The file is opened for appending, so each press adds a new record after the earlier ones.
  FILEHANDLE f = oapiOpenFile("TALVORs\\vs.txt", FILE_APP, CONFIG);
  if (!f) {
    char msg[300];
    std::snprintf(msg, sizeof msg, "%s: cannot open TALVORs\\vs.txt for appending", GetName());
    oapiWriteLog(msg);
    return;
  }
  VESSELSTATUS2 vs;
  // The status is zeroed and version 2 is set before GetStatusEx, which fills the record according
  // to that version.
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  GetStatusEx(&vs);
  oapiWriteItem_int(f, const_cast<char*>("flag"), (int)vs.flag);
  oapiWriteItem_int(f, const_cast<char*>("status"), vs.status);
  oapiWriteItem_float(f, const_cast<char*>("lng"), vs.surf_lng);
  oapiWriteItem_float(f, const_cast<char*>("lat"), vs.surf_lat);
  oapiWriteItem_float(f, const_cast<char*>("hdg"), vs.surf_hdg);
  char buf[64];
  // Longitude and latitude are written again as strings with 30 decimals.
  std::snprintf(buf, sizeof buf, "%.30f", vs.surf_lng);
  oapiWriteItem_string(f, const_cast<char*>("lng"), buf);
  std::snprintf(buf, sizeof buf, "%.30f", vs.surf_lat);
  oapiWriteItem_string(f, const_cast<char*>("lat"), buf);
  oapiCloseFile(f, FILE_APP);
}
