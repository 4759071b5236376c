/*
 * Writes a list of features as KML or GeoJSON from the same description, and fits a k-sigma spread
 * ellipse to ground points. Both writers order coordinates as longitude, latitude, with altitude
 * only on tracks in GeoJSON. KML tracks always carry altitude, and areas never do. Area rings are
 * closed by repeating their first place. The ellipse is built in a flat east/north plane tangent
 * at the points' spherical mean and then mapped back to degrees.
 */
#include "geoexport.h"

#include <cmath>
#include <cstdio>

#include "jsontext.h"

namespace talvor {

namespace {

constexpr double kRad = M_PI / 180;
constexpr double kEarthRadiusM = 6371010;

// Only these four characters are escaped, which is enough for element text and double-quoted
// attributes.
std::string xml(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '&': o += "&amp;"; break;
      case '"': o += "&quot;"; break;
      default: o += c;
    }
  }
  return o;
}

std::string coord(const GeoPlace& p, bool withAlt) {
  char b[96];
  if (withAlt) std::snprintf(b, sizeof b, "%.6f,%.6f,%.1f", p.lonDeg, p.latDeg, p.altM);
  else std::snprintf(b, sizeof b, "%.6f,%.6f", p.lonDeg, p.latDeg);
  return b;
}

}  // namespace

std::string toKml(const std::string& title, const std::vector<GeoFeature>& features) {
  std::string o = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
                  xml(title) + "</name>\n"
                  "<Style id=\"track\"><LineStyle><color>ff00a5ff</color><width>2</width></LineStyle></Style>\n"
                  "<Style id=\"area\"><LineStyle><color>ff0000ff</color><width>1.5</width></LineStyle>"
                  "<PolyStyle><color>330000ff</color></PolyStyle></Style>\n";
  for (const GeoFeature& f : features) {
    o += "<Placemark><name>" + xml(f.name) + "</name>";
    if (!f.description.empty()) o += "<description>" + xml(f.description) + "</description>";
    switch (f.kind) {
      case GeoFeature::Track:
        // Absolute mode places the track at altM above sea level rather than clamped to the
        // ground.
        o += "<styleUrl>#track</styleUrl><LineString><altitudeMode>absolute</altitudeMode><coordinates>";
        for (const GeoPlace& p : f.places) o += coord(p, true) + " ";
        o += "</coordinates></LineString>";
        break;
      case GeoFeature::Point:
        // A point without places gets empty coordinates rather than failing.
        o += "<Point><coordinates>" + (f.places.empty() ? std::string() : coord(f.places[0], false)) +
             "</coordinates></Point>";
        break;
      case GeoFeature::Area:
        o += "<styleUrl>#area</styleUrl><Polygon><outerBoundaryIs><LinearRing><coordinates>";
        for (const GeoPlace& p : f.places) o += coord(p, false) + " ";
        // The ring is closed by repeating the first place, since GeoFeature keeps it open.
        if (!f.places.empty()) o += coord(f.places[0], false);
        o += "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
        break;
    }
    o += "</Placemark>\n";
  }
  return o + "</Document>\n</kml>\n";
}

std::string toGeoJson(const std::vector<GeoFeature>& features) {
  auto pos = [](const GeoPlace& p, bool withAlt) { return "[" + coord(p, withAlt) + "]"; };
  std::string o = "{\"type\":\"FeatureCollection\",\"features\":[";
  for (size_t i = 0; i < features.size(); ++i) {
    const GeoFeature& f = features[i];
    std::string geometry;
    if (f.kind == GeoFeature::Point) {
      geometry = "{\"type\":\"Point\",\"coordinates\":" + (f.places.empty() ? "[]" : pos(f.places[0], false)) + "}";
    } else {
      std::string ring;
      // Only tracks carry altitude; an area's ring is flat.
      for (const GeoPlace& p : f.places) ring += (ring.empty() ? "" : ",") + pos(p, f.kind == GeoFeature::Track);
      if (f.kind == GeoFeature::Area && !f.places.empty()) ring += "," + pos(f.places[0], false);
      geometry = f.kind == GeoFeature::Track ? "{\"type\":\"LineString\",\"coordinates\":[" + ring + "]}"
                                             : "{\"type\":\"Polygon\",\"coordinates\":[[" + ring + "]]}";
    }
    o += std::string(i ? "," : "") + "\n{\"type\":\"Feature\",\"properties\":{\"name\":" + jsonString(f.name) +
         ",\"group\":" + jsonString(f.group) + ",\"description\":" + jsonString(f.description) +
         "},\"geometry\":" + geometry + "}";
  }
  return o + "\n]}\n";
}

std::vector<GeoPlace> spreadEllipse(const std::vector<GeoPlace>& points, double k, int n) {
  if (points.size() < 3) return {};
  // The mean on the sphere (as a unit vector), then east/north offsets in a
  // plane tangent there: small spreads on a sphere are flat enough.
  double x = 0, y = 0, z = 0;
  for (const GeoPlace& p : points) {
    // The points are summed as unit vectors, so the mean direction is right even across the
    // antimeridian.
    x += std::cos(p.latDeg * kRad) * std::cos(p.lonDeg * kRad);
    y += std::cos(p.latDeg * kRad) * std::sin(p.lonDeg * kRad);
    z += std::sin(p.latDeg * kRad);
  }
  const double lat0 = std::atan2(z, std::hypot(x, y)), lon0 = std::atan2(y, x);
  std::vector<std::pair<double, double>> en;  // east, north [m]
  for (const GeoPlace& p : points) {
    double dl = p.lonDeg * kRad - lon0;
    // The longitude difference wraps into -pi to pi. For example, a point at 179.9 degrees about a
    // mean at -179.9 degrees gives -0.2 degrees, not 359.8 degrees.
    dl = std::remainder(dl, 2 * M_PI);
    en.emplace_back(kEarthRadiusM * std::cos(lat0) * dl, kEarthRadiusM * (p.latDeg * kRad - lat0));
  }
  double me = 0, mn = 0;
  for (auto [e, nn] : en) {
    me += e;
    mn += nn;
  }
  me /= en.size();
  mn /= en.size();
  double cee = 0, cnn = 0, cen = 0;
  for (auto [e, nn] : en) {
    cee += (e - me) * (e - me);
    cnn += (nn - mn) * (nn - mn);
    cen += (e - me) * (nn - mn);
  }
  // This is the sample covariance, dividing by n-1, which the three-point minimum keeps above
  // zero.
  const double m = static_cast<double>(en.size() - 1);
  cee /= m;
  cnn /= m;
  cen /= m;
  // Principal axes of the covariance.
  const double tr = cee + cnn, det = cee * cnn - cen * cen;
  // These are the eigenvalues of the symmetric 2x2 matrix, tr/2 plus or minus sqrt(tr²/4-det). The
  // clamps keep rounding from taking a square root of a negative.
  const double disc = std::sqrt(std::max(0.0, tr * tr / 4 - det));
  const double l1 = tr / 2 + disc, l2 = std::max(0.0, tr / 2 - disc);
  const double angle = 0.5 * std::atan2(2 * cen, cee - cnn);  // of the major axis from east
  // With cee=4e6, cnn=1e6, cen=0 and k=3: l1=4e6 and l2=1e6, and angle is 0. That gives a=6000 m
  // along east and b=3000 m along north.
  const double a = k * std::sqrt(l1), b = k * std::sqrt(l2);
  std::vector<GeoPlace> ring;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    const double u = a * std::cos(t), v = b * std::sin(t);
    const double e = me + u * std::cos(angle) - v * std::sin(angle);
    const double nn = mn + u * std::sin(angle) + v * std::cos(angle);
    GeoPlace p;
    // The tangent-plane offsets are turned back into degrees, and the ring's altitude stays 0.
    p.latDeg = (lat0 + nn / kEarthRadiusM) / kRad;
    p.lonDeg = std::remainder(lon0 + e / (kEarthRadiusM * std::cos(lat0)), 2 * M_PI) / kRad;
    ring.push_back(p);
  }
  return ring;
}

}  // namespace talvor
