// A run's ground track and where its parts came down, as KML and GeoJSON:
// `talvor report RUN --kml FILE --geojson FILE`.
#pragma once

#include <string>
#include <vector>

#include "geoexport.h"

namespace talvor {

// The features of a run folder: the focus vessel's track from the trace, the
// parts that came down (parts.csv of a run flown with --follow-parts, else the
// vessels found landed at its end, vessels.csv). False with err filled
// ("file:line: message") when the trace cannot be read.
bool runFeatures(const std::string& runDir, std::vector<GeoFeature>* out, std::string* err);

}  // namespace talvor
