/*
 * Builds one standalone HTML page: the escaped title, the inlined CSS, the body as given, the data
 * as a JSON script element with id dataId, then the inlined script.
 */
#include "page.h"

#include <cctype>

#include "jsontext.h"

namespace talvor {

namespace {

std::string htmlText(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

// The tag must be given in lower case; the text is folded to lower case before comparing, and
// running past its end counts as no match.
bool closes(const std::string& s, size_t at, const char* tag) {
  for (size_t k = 0; tag[k]; ++k)
    if (at + k >= s.size() || std::tolower(static_cast<unsigned char>(s[at + k])) != tag[k]) return false;
  return true;
}

// An inlined script or style sheet that cannot close its element.
std::string inlined(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '<' && i + 1 < s.size() && s[i + 1] == '/' && (closes(s, i + 2, "script") || closes(s, i + 2, "style")))
      out += '\\';
  }
  return out;
}

}  // namespace

std::string pageHtml(const Page& p) {
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         htmlText(p.title) + "</title>\n<style>\n" + inlined(p.css) + "</style>\n</head><body>\n" + p.body +
         "<script id=\"" + p.dataId + "\" type=\"application/json\">" + pageJson(p.data) + "</script>\n<script>\n" +
         inlined(p.js) + "</script>\n</body></html>\n";
}

}  // namespace talvor
