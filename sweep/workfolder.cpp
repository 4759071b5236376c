#include "workfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace sweep {

namespace {

constexpr size_t kSuffix = 7;  // "-XXXXXX"

// Removes the folders PREFIX-XXXXXX of this user in base whose lock nobody holds.
void removeAbandoned(const fs::path& base, const std::string& prefix) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size() + 1, prefix + "-") != 0) continue;
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(e.path(), ec);
    ::close(fd);
  }
}

}  // namespace

bool WorkFolder::make(const std::string& prefix, std::string* err) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    *err = "no temporary folder: " + ec.message();
    return false;
  }
  removeAbandoned(base, prefix);
  // Made under a name no other run removes, locked, then given its own: a
  // folder under the run's name is never one without its lock.
  std::string made = (base / (prefix + ".new-XXXXXX")).string();
  if (!::mkdtemp(made.data())) {
    *err = made + ": cannot make a folder: " + std::strerror(errno);
    return false;
  }
  lock_ = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const std::string name = (base / (prefix + made.substr(made.size() - kSuffix))).string();
  if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0 ||
      ::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
    *err = name + ": cannot make a folder: " + std::strerror(errno);
    fs::remove_all(made, ec);
    return false;
  }
  path_ = name;
  return true;
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace sweep
