// Many launches at once: each is flown by flight_run::fly in a worker process of
// its own (the host keeps one world per process), at most `jobs` at a time, and
// its result comes back to the caller through a pipe as soon as it is flown.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flight_run.h"

namespace flight_run {

// A result as text for the pipe: one "key value" line per field and report item.
inline std::string encodeResult(const Result& r) {
  std::ostringstream o;
  o.precision(17);
  o << "cutoff " << r.cutoff << "\noutofreach " << r.outOfReach << "\npegresets " << r.pegResets << "\nsimtime "
    << r.simTime << "\n";
  if (!r.error.empty()) {
    std::string e = r.error;
    for (char& c : e)
      if (c == '\n') c = ' ';
    o << "error " << e << "\n";
  }
  for (const auto& [label, value] : r.report) o << "item " << value << " " << label << "\n";
  return o.str();
}

inline Result decodeResult(const std::string& text) {
  Result r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    const std::string key = line.substr(0, sp), rest = line.substr(sp + 1);
    if (key == "cutoff") r.cutoff = rest == "1";
    else if (key == "outofreach") r.outOfReach = rest == "1";
    else if (key == "pegresets") r.pegResets = std::atoi(rest.c_str());
    else if (key == "simtime") r.simTime = std::strtod(rest.c_str(), nullptr);
    else if (key == "error") r.error = rest;
    else if (key == "item") {
      const size_t sp2 = rest.find(' ');
      if (sp2 != std::string::npos) r.report[rest.substr(sp2 + 1)] = std::strtod(rest.c_str(), nullptr);
    }
  }
  return r;
}

// Flies every spec, jobs at a time, and calls done(i, result) in this process as
// launch i comes in (in the order they finish). A worker that dies comes back
// as a result with the error filled. When done returns false no more launches
// are started, the running ones are stopped, and flyAll returns false.
inline bool flyAll(const std::vector<Spec>& specs, int jobs, const std::string& configDir,
                   const std::string& moduleDir, const std::function<bool(size_t, const Result&)>& done) {
  struct Worker {
    size_t index;
    int fd;
    fs::path dir;
    std::string text;
  };
  std::map<pid_t, Worker> running;
  size_t next = 0;
  bool keepGoing = true;
  jobs = std::max(1, jobs);
  auto stopAll = [&] {
    for (auto& [pid, w] : running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(w.fd);
      std::error_code ec;
      fs::remove_all(w.dir, ec);
    }
    running.clear();
  };
  while (keepGoing && (next < specs.size() || !running.empty())) {
    while (keepGoing && next < specs.size() && (int)running.size() < jobs) {
      int fds[2];
      const fs::path dir = runDir("pool" + std::to_string(next));
      std::fflush(nullptr);  // nothing buffered here may be written twice
      pid_t pid = -1;
      if (::pipe(fds) == 0) {
        pid = ::fork();
        if (pid < 0) {
          ::close(fds[0]);
          ::close(fds[1]);
        }
      }
      if (pid < 0) {
        if (!running.empty()) break;  // wait for a running worker to make room
        Result r;
        r.error = std::string("cannot start a worker process: ") + std::strerror(errno);
        keepGoing = done(next++, r);
        continue;
      }
      if (pid == 0) {
        ::close(fds[0]);
        const std::string text = encodeResult(fly(specs[next], dir, configDir, moduleDir));
        for (size_t off = 0; off < text.size();) {
          ssize_t n = ::write(fds[1], text.data() + off, text.size() - off);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) ::_exit(1);
          off += (size_t)n;
        }
        ::_exit(0);
      }
      ::close(fds[1]);
      running[pid] = Worker{next, fds[0], dir, ""};
      ++next;
    }
    if (!keepGoing || running.empty()) continue;
    // Read what the workers write until one of them closes its pipe by ending.
    std::vector<pollfd> fds;
    for (const auto& [pid, w] : running) fds.push_back(pollfd{w.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto ended = running.end();
    size_t k = 0;
    for (auto it = running.begin(); it != running.end(); ++it, ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(it->second.fd, buf, sizeof buf);
      if (n > 0) it->second.text.append(buf, (size_t)n);
      else if (n == 0 || errno != EINTR) ended = it;
      if (ended != running.end()) break;
    }
    if (ended == running.end()) continue;
    const pid_t pid = ended->first;
    Worker w = std::move(ended->second);
    running.erase(ended);
    ::close(w.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Result r;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      r = decodeResult(w.text);
    } else {
      std::error_code ec;
      fs::remove_all(w.dir, ec);
      r.error = WIFSIGNALED(status) ? "the flight's worker process died of signal " + std::to_string(WTERMSIG(status))
                                    : "the flight's worker process failed";
    }
    keepGoing = done(w.index, r);
  }
  stopAll();
  return keepGoing;
}

}  // namespace flight_run
