// Resource-script reader for dialog templates.
#include "rcfile.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "files.h"

namespace host {

namespace {

// Holds the script path for messages, the #define values gathered so far, and where errors go.
struct Reader {
  std::string path;
  std::map<std::string, long> defines;
  InputError* err;

  // Returns false so callers can write "return r.fail(...)".
  bool fail(int line, const std::string& msg) {
    *err = InputError{path, line, msg};
    return false;
  }

  // A number, a #define'd name or IDC_STATIC.
  bool value(const std::string& tok, long* out) const {
    if (tok.empty()) return false;
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-0 octal. The whole token must be used, so "0x10"
    // gives 16 while "10abc" is looked up as a name instead.
    long v = std::strtol(tok.c_str(), &end, 0);
    if (*end == 0) {
      *out = v;
      return true;
    }
    auto it = defines.find(tok);
    if (it != defines.end()) {
      *out = it->second;
      return true;
    }
    // Reached only when no #define of that name exists, since defines are checked first.
    if (tok == "IDC_STATIC") {
      *out = -1;
      return true;
    }
    return false;
  }
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Split on commas outside quotes; quoted arguments lose their quotes ("" -> ").
std::vector<std::string> splitArgs(const std::string& s, std::vector<bool>* quoted) {
  std::vector<std::string> out;
  std::string cur;
  bool inq = false, wasq = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (inq) {
      // Inside quotes, a doubled quote gives one quote character.
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') cur += '"', ++i;
      else if (c == '"') inq = false;
      else cur += c;
    } else if (c == '"') {
      inq = wasq = true;
    } else if (c == ',') {
      // A quoted argument is kept verbatim; an unquoted one is trimmed.
      out.push_back(wasq ? cur : trim(cur));
      quoted->push_back(wasq);
      cur.clear();
      wasq = false;
    } else if (!wasq) {
      cur += c;
    }
  }
  // The last argument is pushed here, so "" yields one empty argument and "a," yields two.
  out.push_back(wasq ? cur : trim(cur));
  quoted->push_back(wasq);
  return out;
}

// "#define IDC_OK 1" gives "#define" with rest "IDC_OK 1"; a line with no space or tab gives the
// whole line and an empty rest.
std::string word(const std::string& line, std::string* rest) {
  size_t e = line.find_first_of(" \t");
  *rest = e == std::string::npos ? "" : trim(line.substr(e));
  return line.substr(0, e);
}

// Keeps only #define lines whose value, with any // comment cut off, is a number or an earlier
// name. An unreadable file adds nothing and still returns true.
bool readDefines(Reader& r, const std::string& file) {
  std::ifstream in(file);
  std::string raw;
  while (std::getline(in, raw)) {
    std::string rest, line = trim(raw);
    if (word(line, &rest) != "#define") continue;
    std::string val, name = word(rest, &val);
    long v;
    // A later definition of the same name overwrites an earlier one.
    if (r.value(trim(val.substr(0, val.find("//"))), &v)) r.defines[name] = v;
  }
  return true;
}

// Argument layouts: CONTROL is text, id, class, style, x, y, width, height; EDITTEXT is id, x, y,
// width, height; the rest are text, id, x, y, width, height. The class comes from the keyword.
bool control(Reader& r, int lineNo, const std::string& kw, const std::string& args, RcDialog* dlg) {
  std::vector<bool> q;
  auto a = splitArgs(args, &q);
  RcControl c;
  long id = 0;
  size_t idIdx = 1, posIdx = 2;
  if (kw == "CONTROL") {
    posIdx = 4;
    if (a.size() < 8) return r.fail(lineNo, "CONTROL needs text, id, class, style, x, y, width, height");
    c.text = a[0];
    c.cls = a[2];
  } else if (kw == "EDITTEXT") {
    if (a.size() < 5) return r.fail(lineNo, "EDITTEXT needs id, x, y, width, height");
    idIdx = 0;
    posIdx = 1;
    c.cls = "Edit";
  } else {
    if (a.size() < 6) return r.fail(lineNo, kw + " needs text, id, x, y, width, height");
    c.text = a[0];
    c.cls = (kw == "LTEXT" || kw == "CTEXT" || kw == "RTEXT") ? "Static" : "Button";
  }
  if (!r.value(a[idIdx], &id)) return r.fail(lineNo, "control id '" + a[idIdx] + "' is not a number or a known name");
  c.id = (int)id;
  int* geometry[] = {&c.x, &c.y, &c.width, &c.height};
  for (size_t k = 0; k < 4; ++k) {
    long v;
    if (!r.value(a[posIdx + k], &v)) return r.fail(lineNo, "control position '" + a[posIdx + k] + "' is not a number");
    *geometry[k] = (int)v;
  }
  // Searches the raw argument text, so this spelling anywhere in the statement hides the control.
  c.visible = args.find("NOT WS_VISIBLE") == std::string::npos;
  dlg->controls.push_back(c);
  return true;
}

// Only these keywords inside a dialog become controls; any other statement there is ignored.
const char* kControls[] = {"LTEXT", "CTEXT", "RTEXT", "GROUPBOX", "PUSHBUTTON", "DEFPUSHBUTTON",
                           "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON", "EDITTEXT", "CONTROL"};

}  // namespace

// Three passes: read all lines, gather #define values, then read the dialogs, so a name may be
// used before the line that defines it.
bool parseRcFile(const std::string& path, std::vector<RcDialog>* out, InputError* err) {
  Reader r{path, {}, err};
  std::ifstream in(path);
  if (!in) return r.fail(0, "cannot read the dialog templates");
  std::vector<std::string> lines;
  for (std::string raw; std::getline(in, raw);) lines.push_back(raw);

  std::string dir = std::filesystem::path(path).parent_path().string();
  for (const auto& raw : lines) {
    std::string rest, line = trim(raw);
    // Only the quoted #include form is followed, relative to the script's folder.
    if (word(line, &rest) == "#include" && rest.size() > 2 && rest[0] == '"')
      readDefines(r, joinPath(dir, rest.substr(1, rest.find('"', 1) - 1)));
  }
  // The script's own defines come after the included ones and so overwrite any of the same name.
  readDefines(r, path);

  RcDialog* dlg = nullptr;  // the dialog being read
  int depth = 0;            // BEGIN/END nesting of the current resource
  for (size_t i = 0; i < lines.size(); ++i) {
    // Taken before continuation lines are joined, so an error in a joined statement names its
    // first line.
    int lineNo = (int)i + 1;
    std::string line = trim(lines[i]);
    if (line.empty() || line.rfind("//", 0) == 0 || line[0] == '#') continue;
    // Statements continue over lines that end in ',' or '|'.
    while ((line.back() == ',' || line.back() == '|') && i + 1 < lines.size()) line += " " + trim(lines[++i]);
    std::string rest, kw = word(line, &rest);
    if (kw == "BEGIN" || kw == "{") {
      ++depth;
      continue;
    }
    if (kw == "END" || kw == "}") {
      if (depth == 0) return r.fail(lineNo, "END without BEGIN");
      // Back at depth 0 the dialog is finished; any later CAPTION or control is not attached to
      // it.
      if (--depth == 0) dlg = nullptr;
      continue;
    }
    // At the top level only "id DIALOG[EX]" and CAPTION matter; other statements such as STYLE or
    // FONT are skipped.
    if (depth == 0) {
      std::string rest2, type = word(rest, &rest2);
      if (type == "DIALOGEX" || type == "DIALOG") {
        long id;
        if (!r.value(kw, &id)) return r.fail(lineNo, "dialog id '" + kw + "' is not a number or a known name");
        out->push_back(RcDialog{(int)id, "", {}});
        dlg = &out->back();
        // "id DIALOGEX x, y, width, height"
        std::vector<bool> q;
        auto box = splitArgs(rest2, &q);
        long v;
        // Of "x, y, width, height", only the last two are kept; for "10, 20, 200, 100" that is
        // width 200 and height 100. Values that cannot be read leave the defaults.
        if (box.size() >= 4 && r.value(box[2], &v)) dlg->width = (int)v;
        if (box.size() >= 4 && r.value(box[3], &v)) dlg->height = (int)v;
      } else if (kw == "CAPTION" && dlg) {
        std::vector<bool> q;
        // The first argument, with its quotes removed.
        dlg->caption = splitArgs(rest, &q)[0];
      }
      continue;
    }
    // Only direct children of the dialog's block are read; lines in deeper blocks are ignored.
    if (dlg && depth == 1) {
      for (const char* c : kControls)
        if (kw == c && !control(r, lineNo, kw, rest, dlg)) return false;
    }
  }
  // Unbalanced blocks are reported at the last line of the file.
  if (depth != 0) return r.fail((int)lines.size(), "BEGIN without END at the end of the file");
  return true;
}

}  // namespace host
