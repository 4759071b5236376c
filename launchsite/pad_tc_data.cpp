/*
 * PadTc: PadTa's arm table, floodlights, clamps keyed to a fixed altitude, status file and raised
 * camera.
 */
#include "pad_data.h"

const PadData padTcData = {
    "Talvor/padtc",
    {{-0.1, -38.6, 4.5}},
    {{0, 1, 0}},
    {{0, 0, -1}},
    4,
    padTableA,
    2,
    {{0, -1}, {1u << 0, -1}, {1u << 1, -1}, {1u << 3, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}},
    PadEffects::FloodLights,
    false,
    true,
    true,
};
