// How the host and the tools write a file: whole or not at all, and never
// through a symbolic link. Modules never include this header; they write
// through oapiOpenFile, which uses it.
#pragma once

#ifdef TALVOR_VESSEL_MODULE
#error "safefile.h belongs to the headless host's driver API; vessel modules include only hostapi.h"
#endif

#include <cstdio>
#include <string>

namespace host {

// Every file the host and the tools write whole (saves, traces, run records,
// pages, results) is written so: into NAME.part beside it, made afresh and
// exclusively (whatever stood under that name, a stale file or a planted link,
// is removed, never followed), then renamed over NAME once whole. A link
// standing as NAME is thereby replaced and what it points to left untouched;
// until commit, and after a failed or abandoned write, the previous file stays
// as it was.
class SafeFile {
 public:
  SafeFile() = default;
  ~SafeFile();  // an uncommitted file is abandoned
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // The folder on the way to path is taken as given (made by the caller);
  // mode as for open(2), before the umask. False with err naming the file.
  bool open(const std::string& path, std::string* err, unsigned mode = 0666);
  // The file leaf in the folder dirFd (kept open by the caller until commit).
  bool openAt(int dirFd, const std::string& leaf, const std::string& shownPath, std::string* err);
  bool isOpen() const { return out_ != nullptr; }
  std::FILE* stream() const { return out_; }
  void write(const std::string& text);  // a failure is noted and reported by commit
  // Moves the whole file into place. False with err filled when anything on
  // the way failed: the temporary is removed and the previous file unchanged.
  bool commit(std::string* err);
  void abandon();

 private:
  bool start(int dirFd, bool ownDir, const std::string& leaf, const std::string& shownPath, unsigned mode,
             std::string* err);
  int dirFd_ = -1;
  bool ownDir_ = false;
  std::string leaf_, path_;
  std::FILE* out_ = nullptr;
  int error_ = 0;  // errno of the first failure
};
// The whole text written to path as SafeFile writes it.
bool writeWhole(const std::string& path, const std::string& text, std::string* err, unsigned mode = 0666);

}  // namespace host
