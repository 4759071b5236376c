#include "runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "parts_file.h"
#include "results.h"
#include "workfolder.h"

namespace fs = std::filesystem;

namespace sweep {

namespace {

volatile sig_atomic_t g_interrupted = 0;
void onInterrupt(int) { g_interrupted = 1; }

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int fd = -1;
  Launch launch;
  std::string message;
  Clock::time_point start;
};

bool writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Signals by which someone stops a process (Ctrl-C, kill, a batch system's
// cancel, the kernel out of memory), as against a crash of the launch itself.
bool stoppedFromOutside(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGKILL || sig == SIGHUP; }

// In the child: fly, send "ROW ..." or "ERR <exit code> ..." up the pipe, and leave.
// The launch's run folder is made in runs.
[[noreturn]] void flyInChild(const Launch& l, const Settings& s, const Installation& inst, const std::string& runs,
                             int fd) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  if (int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDOUT_FILENO);
  Outcome o;
  std::string err;
  const SetUp done = flyLaunch(l, s, inst, runs, &o, &err);
  std::string parts;
  if (done == SetUp::Flown)
    for (const std::string& r : partRows(l.number, o.parts)) parts += "PART " + r + "\n";
  writeAll(fd, done == SetUp::Flown        ? parts + "ROW " + formatRow(l, o) + "\n"
               : done == SetUp::CannotWrite ? "ERR 1 " + err + "\n"
                                            : "ERR 2 " + err + "\n");
  ::_exit(0);
}

std::string duration(double s) {
  char b[32];
  if (!std::isfinite(s) || s < 0) return "?";
  const long t = std::lround(s);
  if (t >= 3600) std::snprintf(b, sizeof b, "%ldh%02ldm", t / 3600, t / 60 % 60);
  else if (t >= 60) std::snprintf(b, sizeof b, "%ldm%02lds", t / 60, t % 60);
  else std::snprintf(b, sizeof b, "%lds", t);
  return b;
}

// The progress line: a bar, the count, the rate of this run and the time left.
class Progress {
 public:
  Progress(long total, long already, bool tty, bool on) : total_(total), done_(already), tty_(tty), on_(on) {}
  void count(const std::string& outcome) {
    ++done_;
    ++flown_;
    ++outcomes_[outcome];
    show(false);
  }
  void show(bool last) {
    if (!on_) return;
    const auto now = Clock::now();
    const double since = std::chrono::duration<double>(now - start_).count();
    const double sinceShown = std::chrono::duration<double>(now - shown_).count();
    if (last ? shownDone_ == done_ && !tty_
             : (tty_ ? sinceShown < 0.2 : sinceShown < 30 && done_ * 10 / std::max(1L, total_) == lastTenth_))
      return;
    shownDone_ = done_;
    shown_ = now;
    lastTenth_ = done_ * 10 / std::max(1L, total_);
    const double rate = since > 0 ? flown_ / since : 0;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(kWidth * done_ / std::max(1L, total_));
    std::string bar = "[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "]";
    std::string counts;
    for (const auto& [k, n] : outcomes_) counts += (counts.empty() ? "" : ", ") + k + " " + std::to_string(n);
    std::fprintf(stderr, "%s%s %ld/%ld %3ld%%  %.1f launches/s  %s left%s%s%s", tty_ ? "\r\033[K" : "", bar.c_str(),
                 done_, total_, done_ * 100 / std::max(1L, total_), rate,
                 rate > 0 ? duration((total_ - done_) / rate).c_str() : "?", counts.empty() ? "" : "  (",
                 counts.c_str(), counts.empty() ? "" : ")");
    std::fprintf(stderr, tty_ && !last ? "" : "\n");
    std::fflush(stderr);
  }

 private:
  long total_, done_, flown_ = 0, lastTenth_ = -1, shownDone_ = -1;
  bool tty_, on_;
  std::map<std::string, long> outcomes_;
  Clock::time_point start_ = Clock::now(), shown_ = Clock::now() - std::chrono::hours(1);
};

}  // namespace

int runLocal(const Sweep& sweep, const Installation& inst, const RunOptions& o) {
  std::string err;
  // Rows are appended to the result file in place, never through a link: a
  // link standing as the file is replaced by a file of the sweep's own that
  // starts with the rows it led to (which stay where they were).
  if (struct stat st; ::lstat(o.out.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    ResultRows linked;
    if (!readResults(o.out, Expect{&sweep, o.shard, o.shards}, true, &linked, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 2;
    }
    if (!writeSorted(o.out, headerLine(sweep), linked.rows, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
  }
  // One sweep at a time writes a result file: two would fly launches twice.
  // Non-blocking, so that a pipe standing there cannot stall the sweep.
  int fd = ::open(o.out.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
    errno = EINVAL;
  }
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot write the result file: %s\n", o.out.c_str(),
                 errno == EINVAL ? "not a plain file" : std::strerror(errno));
    return 1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "%s: another talvor sweep is writing this result file\n", o.out.c_str());
    ::close(fd);
    return 2;
  }
  ResultRows have;
  if (!readResults(o.out, Expect{&sweep, o.shard, o.shards}, true, &have, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    ::close(fd);
    return 2;
  }
  // The launches to fly, in order: those of the shard that the file lacks.
  const long first = o.shard > 0 ? o.shard : 1, stride = o.shard > 0 ? o.shards : 1;
  const long inScope = first <= sweep.size() ? (sweep.size() - first) / stride + 1 : 0;
  const long toFly = inScope - static_cast<long>(have.rows.size());
  long next = first;
  auto skipFlown = [&]() {
    while (next <= sweep.size() && have.rows.count(next)) next += stride;
  };
  skipFlown();
  // Continue the file after its last whole row; a new file starts with the header.
  if (::ftruncate(fd, have.wholeBytes) != 0 || ::lseek(fd, 0, SEEK_END) < 0 ||
      (have.wholeBytes == 0 && !writeAll(fd, headerLine(sweep) + "\n"))) {
    std::fprintf(stderr, "%s: cannot write the result file: %s\n", o.out.c_str(), std::strerror(errno));
    ::close(fd);
    return 1;
  }
  // The parts of the launches in the file; those of a launch flown again go.
  const std::string partsOut = partsPath(o.out);
  PartRows parts;
  if (!readParts(partsOut, &parts, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    ::close(fd);
    return 2;
  }
  const size_t partsHeld = parts.size();
  std::erase_if(parts, [&have](const auto& p) { return !have.rows.count(p.first); });
  if (parts.size() != partsHeld && !writeParts(partsOut, parts, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    ::close(fd);
    return 1;
  }
  // Opened with the first parts to keep: a sweep whose launches let nothing
  // go writes no parts file.
  std::FILE* partsFile = nullptr;
  auto partsOpen = [&]() {
    if (partsFile) return true;
    std::error_code ec;
    const bool fresh = !fs::exists(partsOut, ec) || fs::file_size(partsOut, ec) == 0;
    partsFile = std::fopen(partsOut.c_str(), "ab");
    return partsFile && (!fresh || std::fprintf(partsFile, "%s\n", partsHeader().c_str()) > 0);
  };
  if (have.cutShort) std::fprintf(stderr, "%s: its last row was cut short; that launch flies again\n", o.out.c_str());
  if (!have.rows.empty())
    std::fprintf(stderr, "%s: %zu of %ld launches already flown; flying the other %ld\n", o.out.c_str(),
                 have.rows.size(), inScope, toFly);

  // The launches make their run folders in one of this run's own, removed at
  // the end: also those of launches stopped before they could remove theirs.
  WorkFolder work;
  if (!work.make("talvor-sweep", &err)) {
    std::fprintf(stderr, "cannot make a folder for the launches: %s\n", err.c_str());
    if (partsFile) std::fclose(partsFile);
    ::close(fd);
    return 1;
  }
  const std::string& runs = work.path();

  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  g_interrupted = 0;

  Progress progress(inScope, inScope - toFly, ::isatty(STDERR_FILENO), o.progress);
  std::vector<Child> running;
  int rc = 0;
  std::string setupError;
  int setupCode = 0;  // 1: a launch's files could not be written; 2: its world could not be set up
  std::fflush(nullptr);
  while ((next <= sweep.size() && !g_interrupted && rc == 0) || !running.empty()) {
    while (next <= sweep.size() && static_cast<int>(running.size()) < std::max(1, o.jobs) && !g_interrupted &&
           rc == 0) {
      int p[2];
      if (::pipe(p) != 0) {
        std::fprintf(stderr, "talvor sweep: cannot make a pipe: %s\n", std::strerror(errno));
        rc = 1;
        break;
      }
      Child c;
      c.launch = sweep.launch(next);
      c.start = Clock::now();
      c.pid = ::fork();
      if (c.pid == 0) {
        ::close(p[0]);
        ::close(fd);
        flyInChild(c.launch, sweep.settings, inst, runs, p[1]);
      }
      ::close(p[1]);
      if (c.pid < 0) {
        ::close(p[0]);
        std::fprintf(stderr, "talvor sweep: cannot start a launch: %s\n", std::strerror(errno));
        rc = 1;
        break;
      }
      c.fd = p[0];
      running.push_back(std::move(c));
      next += stride;
      skipFlown();
    }
    if (running.empty()) break;
    std::vector<pollfd> pfds;
    for (const Child& c : running) pfds.push_back(pollfd{c.fd, POLLIN, 0});
    if (::poll(pfds.data(), pfds.size(), 1000) < 0 && errno != EINTR) break;
    if (g_interrupted)
      for (const Child& c : running) ::kill(c.pid, SIGTERM);
    for (size_t i = running.size(); i-- > 0;) {
      if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& c = running[i];
      char buf[4096];
      const ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.message.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      ::close(c.fd);
      int status = 0;
      while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
      std::string row;
      std::vector<std::string> partLines;
      while (c.message.rfind("PART ", 0) == 0 && c.message.find('\n') != std::string::npos) {
        const size_t eol = c.message.find('\n');
        partLines.push_back(c.message.substr(5, eol - 5));
        c.message.erase(0, eol + 1);
      }
      if (c.message.rfind("ROW ", 0) == 0 && c.message.back() == '\n') {
        row = c.message.substr(4, c.message.size() - 5);
        // The parts first: a row in the result file has all its parts.
        bool written = partLines.empty() || partsOpen();
        for (const std::string& l : partLines) written = written && std::fprintf(partsFile, "%s\n", l.c_str()) > 0;
        if (!written || (partsFile && (std::fflush(partsFile) != 0 ||
                                       (o.resumable && ::fdatasync(::fileno(partsFile)) != 0)))) {
          std::fprintf(stderr, "%s: cannot write the parts file: %s\n", partsOut.c_str(), std::strerror(errno));
          rc = 1;
          row.clear();
        } else {
          parts[c.launch.number] = partLines;
        }
      } else if (c.message.rfind("ERR ", 0) == 0 && c.message.size() > 6) {
        if (setupError.empty()) {
          setupError = c.message.substr(6, c.message.find('\n') - 6);
          setupCode = c.message[4] == '1' ? 1 : 2;
        }
        rc = setupCode;
      } else if (WIFSIGNALED(status) && stoppedFromOutside(WTERMSIG(status))) {
        // Stopped, not crashed: the launch flies again when the sweep goes on.
        if (!g_interrupted)
          std::fprintf(stderr, "\nlaunch %ld was stopped (%s); stopping the sweep\n", c.launch.number,
                       strsignal(WTERMSIG(status)));
        g_interrupted = 1;
      } else if (!g_interrupted) {
        // The launch's process died: that is what became of this launch.
        Outcome crashed;
        crashed.outcome = "crashed";
        crashed.note = WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" +
                                                 strsignal(WTERMSIG(status)) + ")"
                                           : "exit " + std::to_string(WEXITSTATUS(status)) + " without a result";
        crashed.wallS = std::chrono::duration<double>(Clock::now() - c.start).count();
        row = formatRow(c.launch, crashed);
      }
      if (!row.empty()) {
        // On disk before it counts as flown, when a later run is to go on from the file.
        if (!writeAll(fd, row + "\n") || (o.resumable && ::fdatasync(fd) != 0)) {
          std::fprintf(stderr, "%s: cannot write the result file: %s\n", o.out.c_str(), std::strerror(errno));
          rc = 1;
        } else {
          progress.count(splitRow(row)[kInputColumns]);
          if (o.onRow) o.onRow(row);
        }
      }
      running.erase(running.begin() + static_cast<long>(i));
    }
  }
  progress.show(true);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);

  // The file stays locked until it is rewritten in order.
  const int result = [&]() {
    if (!setupError.empty()) {
      std::fprintf(stderr, "%s\n", setupError.c_str());
      return setupCode;
    }
    if (rc != 0) return rc;
    ResultRows done;
    if (!readResults(o.out, Expect{&sweep, o.shard, o.shards}, false, &done, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    if (g_interrupted) {
      if (o.resumable)
        std::fprintf(stderr, "interrupted: %zu of %ld launches are in %s; the same command goes on from there\n",
                     done.rows.size(), inScope, o.out.c_str());
      else
        std::fprintf(stderr, "interrupted: %zu of %ld launches flown\n", done.rows.size(), inScope);
      return 130;
    }
    // Every launch is in: the file in launch order, as gather writes it.
    std::error_code ec;
    if ((fs::exists(partsOut, ec) && !writeParts(partsOut, parts, &err)) || !writeSorted(o.out, headerLine(sweep), done.rows, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    if (o.progress) std::fprintf(stderr, "%zu launches in %s\n", done.rows.size(), o.out.c_str());
    return 0;
  }();
  if (partsFile) std::fclose(partsFile);
  ::close(fd);
  return result;
}

}  // namespace sweep
