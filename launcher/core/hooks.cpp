// Flight operations that later work fills in. Each does only what is already
// sound today (mostly nothing); the comment names the operation that will own it.
#include "core/Launcher.h"

namespace talvor {

void Launcher::loadVelastra() {}                // Velastra payload: creates or adopts the Velastra
void Launcher::fireVles() {}                    // Velastra payload: its escape tower fires

}  // namespace talvor
