// The drawing classes. The headless host's sketchpad records every text call;
// fonts, pens and brushes are not offered, so a module drawing more than text
// does not build against it.
#pragma once

#include "OrbiterAPI.h"

namespace oapi {
class Font;
class Pen;
class Brush;

// Drawing surface handed to clbkDrawHUD.
class OAPIFUNC Sketchpad {
 public:
  virtual ~Sketchpad() = default;
  virtual bool Text(int x, int y, const char* str, int len) = 0;
};
}  // namespace oapi
