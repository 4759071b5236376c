// Self-contained pages: one HTML file that opens with no network, its style
// sheet, its data (JSON) and its script inlined. Whatever the inlined parts
// hold, none can end its element early: the title is escaped as HTML text,
// the data as pageJson makes it, and "</script" or "</style" in the style
// sheet or the script are written "<\/script", "<\/style".
#pragma once

#include <string>

#include "jsontext.h"

namespace talvor {

struct Page {
  std::string title;
  std::string css;
  std::string body;    // the page's own markup before its data
  std::string dataId;  // the id of the data's script element
  PageJson data;
  std::string js;
};

std::string pageHtml(const Page& p);

}  // namespace talvor
