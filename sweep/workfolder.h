// A folder of a run's own under the temporary folder, for files that go when
// the run ends. A run killed before it could remove its folder (kill -9, the
// machine out of memory) leaves it behind; the next run that makes one with
// the same prefix removes it. A folder is locked for as long as the run that
// made it, or any process it forked, lives, so only abandoned ones go.
#pragma once

#include <string>

namespace sweep {

class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder();  // removes the folder

  // Makes TMPDIR/PREFIX-XXXXXX. False with err filled when it cannot.
  bool make(const std::string& prefix, std::string* err);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_ = -1;
};

}  // namespace sweep
