// The vehicle's own stage meshes, added while a scenario is loaded.
#include "core/Launcher.h"

namespace talvor {

// Sets the mesh empty mass, then adds up to three stage meshes at their offsets; a stage with no
// name keeps its previous index. QMS and crew meshes follow, and crew meshes come after
// stageMeshesLoaded is set.
void Launcher::loadVehicleMeshes() {
  static const char* const kLog[3] = {"stage0 mesh loaded", "stage1 mesh loaded", "stage2 mesh loaded"};
  int* const index[3] = {&mshStage1, &mshStage2, &mshStage3};
  SetEmptyMass(massOf(vd.meshEmptyMass));
  for (int i = 0; i < 3; ++i) {
    const MeshSpec& m = vd.stageMesh[i];
    if (!m.name) continue;
    MESHHANDLE h = oapiLoadMeshGlobal(m.name);
    const VECTOR3 ofs = m.pos.v();
    *index[i] = (int)AddMesh(h, &ofs);
    // Only the first stage keeps its mesh handle, and it is shown in external views only.
    if (i == 0) {
      hMeshStage1 = h;
      SetMeshVisibilityMode(mshStage1, MESHVIS_EXTERNAL);
    }
    writeLog(kLog[i]);
  }
  if (vd.hasQmsStage) loadQmsMeshes();
  stageMeshesLoaded = true;
  if (hasOrlena) loadCrewMeshes();
}

}  // namespace talvor
