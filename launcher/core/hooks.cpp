// Flight operations that later work fills in. Each does only what is already
// sound today (mostly nothing); the comment names the operation that will own it.
#include "core/Launcher.h"

namespace talvor {

void Launcher::loadCrewVehicles() {}            // crew capsule and Velastra payloads
void Launcher::jettisonLes(bool) {}             // crew capsule: escape-tower jettison and abort
void Launcher::fireVles() {}                    // Velastra payload: its escape tower fires
void Launcher::abortHold() {}                   // crew capsule: abort hold and wreck below 10 m
void Launcher::payloadPointHold() {}            // QMS payloads: payload-point hold, interstage load
void Launcher::interstageJettisonCheck() {}     // QMS payloads: interstage jettison

}  // namespace talvor
