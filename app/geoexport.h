// Ground tracks, points and areas on the Earth as KML (for the globe viewers)
// and as GeoJSON (for maps and scripts). Coordinates in degrees, altitudes in
// metres; the two writers take the same description.
#pragma once

#include <string>
#include <vector>

namespace talvor {

struct GeoPlace {
  double latDeg = 0, lonDeg = 0, altM = 0;
};

struct GeoFeature {
  enum Kind { Track, Point, Area } kind = Point;
  std::string name, description;
  std::string group;  // features of one group share a style (a part's class, "ellipse 3-sigma")
  std::vector<GeoPlace> places;  // one for a point; an area's ring, not closed
};

std::string toKml(const std::string& title, const std::vector<GeoFeature>& features);
std::string toGeoJson(const std::vector<GeoFeature>& features);

// The ellipse of a 2-D spread of points on the ground at k standard
// deviations, from their covariance in a plane tangent at their mean: a ring
// of n places. Empty for fewer than 3 points.
std::vector<GeoPlace> spreadEllipse(const std::vector<GeoPlace>& points, double k, int n = 72);

}  // namespace talvor
