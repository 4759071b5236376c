// Flight operations that later work fills in. Each does only what is already
// sound today (mostly nothing); the comment names the operation that will own it.
#include "core/Launcher.h"

namespace talvor {

void Launcher::loadVelastra() {}                // Velastra payload: creates or adopts the Velastra
void Launcher::fireVles() {}                    // Velastra payload: its escape tower fires
void Launcher::payloadPointHold() {}            // QMS payloads: payload-point hold, interstage load
void Launcher::interstageJettisonCheck() {}     // QMS payloads: interstage jettison
void Launcher::hideQmsFairings() {}             // QMS payloads: hides the QMS vessel's fairing halves
                                                // ("hiding default QMS fairings")
void Launcher::jettisonQmsFairing() {}          // QMS payloads: the fairing of a crewed QMS flight
void Launcher::showQmsInterstage() {}           // QMS payloads: the interstage mesh shown after an abort

}  // namespace talvor
