// What a user gets: `talvor fly` as a process (start-up and exit included),
// beside the host alone in this process and a lean hand-written 6-DOF loop
// flying the same number of body-steps, measured in one run and printed as
// ratios against their targets. Also: vessels that have a module, per
// vessel-step, at 10, 10 000 and 100 000 (quiet, and with another process
// beside them), loading 100 000 vessels, start-up and exit of a 10 000-vessel
// run, and one launch of a sweep in its child process.
//
// Every figure is CPU time (user and system; of the child for a process), the
// median of a few repetitions. Other work on the machine moves them; the
// ratios, measured side by side, move less. Instruction counts (callgrind)
// are the figures the load does not move at all.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim.h"
#include "sweep/launches.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kClock = 1700000000;  // the calendar time of the byte-compared flights
constexpr int kRepeats = 5;

fs::path benchDir() {
  static const fs::path dir = fs::temp_directory_path() / ("bench_fly_" + std::to_string(::getpid()));
  return dir;
}

double cpuOf(const rusage& ru) {
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
}

double cpuNow() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return cpuOf(ru);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Runs fn kRepeats times (or n) and gives the median of what it returns.
double medianOf(const std::function<double()>& fn, int n = kRepeats) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(fn());
  return median(v);
}

// Runs a program with its standard output into a file; returns the child's CPU seconds.
double runProcess(const std::vector<std::string>& args, const fs::path& out, rusage* usage = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  if (usage) *usage = ru;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_fly: %s failed (see %s)\n", args[0].c_str(), out.c_str());
    std::exit(1);
  }
  return cpuOf(ru);
}

// Another process beside the measured one: it sweeps 64 MiB of memory
// without end, as a build or a second flight sharing the caches would.
class Neighbour {
 public:
  Neighbour() {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<double> a(8u << 20, 1.0);
      volatile double seen = 0;  // the sweep is observable: it is neither dropped nor ended
      for (double x = 0;; x += 1) {
        for (double& v : a) v += x;
        seen = a[0];
      }
    }
  }
  ~Neighbour() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

host::SimOptions options(const std::string& outDir) {
  host::SimOptions o;
  o.dt = 0.02;
  o.outDir = outDir;
  o.configDirs = {(fs::path(TALVOR_SOURCE_DIR) / "config").string()};
  o.moduleDirs = {TALVOR_MODULE_DIR};
  o.calendarTime = kClock;
  return o;
}

// ---------------------------------------------------------------------------
// The lean loop: rigid bodies under gravity, thrust and a drag that falls off
// with height, RK4 for the translation and for Euler's equations, the attitude
// turned by the mean rate; nothing else.

struct Body {
  double pos[3], vel[3], w[3], R[9];
  double mass, mdot, thrust, J[3], torque[3];
};

void leanStep(Body& b, double dt) {
  auto acc = [&b](const double* r, const double* v, double tau, double* a) {
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2], rn = std::sqrt(r2);
    const double g = -3.986004418e14 / (r2 * rn), m = b.mass - b.mdot * tau;
    const double rho = 1.225 * std::exp(-(rn - 6371010.0) / 8500.0);
    const double vn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) a[i] = g * r[i] + (b.thrust * b.R[3 * i + 2] - 0.5 * rho * vn * v[i] * 10) / m;
  };
  double a1[3], a2[3], a3[3], a4[3], r2[3], v2[3], r3[3], v3[3], r4[3], v4[3];
  acc(b.pos, b.vel, 0, a1);
  for (int i = 0; i < 3; ++i) r2[i] = b.pos[i] + b.vel[i] * dt / 2, v2[i] = b.vel[i] + a1[i] * dt / 2;
  acc(r2, v2, dt / 2, a2);
  for (int i = 0; i < 3; ++i) r3[i] = b.pos[i] + v2[i] * dt / 2, v3[i] = b.vel[i] + a2[i] * dt / 2;
  acc(r3, v3, dt / 2, a3);
  for (int i = 0; i < 3; ++i) r4[i] = b.pos[i] + v3[i] * dt, v4[i] = b.vel[i] + a3[i] * dt;
  acc(r4, v4, dt, a4);
  for (int i = 0; i < 3; ++i) {
    b.pos[i] += (b.vel[i] + 2 * v2[i] + 2 * v3[i] + v4[i]) * dt / 6;
    b.vel[i] += (a1[i] + 2 * a2[i] + 2 * a3[i] + a4[i]) * dt / 6;
  }
  auto euler = [&b](const double* w, double* dw) {
    dw[0] = (b.torque[0] + (b.J[1] - b.J[2]) * w[1] * w[2]) / b.J[0];
    dw[1] = (b.torque[1] + (b.J[2] - b.J[0]) * w[2] * w[0]) / b.J[1];
    dw[2] = (b.torque[2] + (b.J[0] - b.J[1]) * w[0] * w[1]) / b.J[2];
  };
  double k1[3], k2[3], k3[3], k4[3], t[3];
  euler(b.w, k1);
  for (int i = 0; i < 3; ++i) t[i] = b.w[i] + k1[i] * dt / 2;
  euler(t, k2);
  for (int i = 0; i < 3; ++i) t[i] = b.w[i] + k2[i] * dt / 2;
  euler(t, k3);
  for (int i = 0; i < 3; ++i) t[i] = b.w[i] + k3[i] * dt;
  euler(t, k4);
  double wm[3];
  for (int i = 0; i < 3; ++i) {
    const double w1 = b.w[i] + (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]) * dt / 6;
    wm[i] = (b.w[i] + w1) / 2;
    b.w[i] = w1;
  }
  // Rodrigues' rotation through |wm| dt, then one Gram-Schmidt pass.
  const double th = std::sqrt(wm[0] * wm[0] + wm[1] * wm[1] + wm[2] * wm[2]) * dt;
  if (th > 1e-15) {
    const double n[3] = {wm[0] * dt / th, wm[1] * dt / th, wm[2] * dt / th};
    const double s = std::sin(th), c = 1 - std::cos(th);
    const double E[9] = {1 - c * (n[1] * n[1] + n[2] * n[2]), -s * n[2] + c * n[0] * n[1], s * n[1] + c * n[0] * n[2],
                         s * n[2] + c * n[0] * n[1], 1 - c * (n[0] * n[0] + n[2] * n[2]), -s * n[0] + c * n[1] * n[2],
                         -s * n[1] + c * n[0] * n[2], s * n[0] + c * n[1] * n[2], 1 - c * (n[0] * n[0] + n[1] * n[1])};
    double M[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[3 * i + j] = b.R[3 * i] * E[j] + b.R[3 * i + 1] * E[3 + j] + b.R[3 * i + 2] * E[6 + j];
    for (int j = 0; j < 3; ++j) {
      double len = std::sqrt(M[j] * M[j] + M[3 + j] * M[3 + j] + M[6 + j] * M[6 + j]);
      for (int i = 0; i < 3; ++i) b.R[3 * i + j] = M[3 * i + j] / len;
    }
  }
  b.mass -= b.mdot * dt;
}

// Flies as many bodies in each frame as the host flew vessels; CPU seconds.
double leanLoop(const std::vector<int>& bodiesPerFrame) {
  int most = 0;
  for (int n : bodiesPerFrame) most = std::max(most, n);
  std::vector<Body> bodies(most);
  for (int i = 0; i < most; ++i)
    bodies[i] = Body{{6371010.0 + 100 * i, 0, 0}, {0, 0, 465}, {1e-3, 2e-3, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
                     300000, 100, 4e6, {30, 30, 5}, {1e-3, 0, 0}};
  const double t0 = cpuNow();
  for (int n : bodiesPerFrame)
    for (int i = 0; i < n; ++i) leanStep(bodies[i], 0.02);
  const double cpu = cpuNow() - t0;
  double sink = 0;
  for (const Body& b : bodies) sink += b.pos[0];
  if (sink == 42) std::printf(" ");  // keeps the loop's results alive
  return cpu;
}

// ---------------------------------------------------------------------------
// Flights

std::string talvorBin() { return (fs::path(TALVOR_BINARY_DIR) / "bin" / "talvor").string(); }

// The simulated seconds a `talvor fly` run ended at, from its summary line.
double summaryTime(const fs::path& out) {
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Summary at ", 0) == 0) return std::atof(line.c_str() + 11);
  return 0;
}

struct FlightFigures {
  double span = 0;  // simulated s
  double fly = 0, host = 0, lean = 0;
  long bodySteps = 0;
};

FlightFigures measureFlight(const fs::path& scenario, const std::string& tag) {
  FlightFigures f;
  const fs::path out = benchDir() / (tag + ".out");
  f.fly = medianOf([&] {
    const fs::path run = benchDir() / (tag + "-fly");
    fs::remove_all(run);
    const double cpu = runProcess({talvorBin(), "fly", scenario.string(), "--quiet", "--clock",
                                   std::to_string(kClock), "--out", run.string()}, out);
    fs::remove_all(run);
    return cpu;
  });
  f.span = summaryTime(out);
  // The host alone: the same world built, flown over the same span and ended.
  std::vector<int> perFrame;
  f.host = medianOf([&] {
    const fs::path run = benchDir() / (tag + "-host");
    fs::remove_all(run);
    perFrame.clear();
    const double t0 = cpuNow();
    {
      host::Simulation sim(options(run.string()));
      host::InputError err;
      if (!sim.loadScenario(scenario.string(), &err)) {
        std::fprintf(stderr, "bench_fly: %s\n", err.what().c_str());
        std::exit(1);
      }
      while (sim.simTime() < f.span - 1e-9) {
        perFrame.push_back(int(oapiGetVesselCount()));
        sim.step();
      }
    }
    const double cpu = cpuNow() - t0;
    fs::remove_all(run);
    return cpu;
  });
  f.bodySteps = 0;
  for (int n : perFrame) f.bodySteps += n;
  f.lean = medianOf([&] { return leanLoop(perFrame); });
  return f;
}

void printFlight(const char* what, const FlightFigures& f, double leanTarget) {
  std::printf("%s: %.1f simulated s, %ld body-steps\n", what, f.span, f.bodySteps);
  std::printf("  talvor fly (process)   %8.3f CPU s   %7.0fx real time\n", f.fly, f.span / f.fly);
  std::printf("  host alone             %8.3f CPU s   %7.0fx real time\n", f.host, f.span / f.host);
  std::printf("  lean 6-DOF loop        %8.3f CPU s   %7.3f us/body-step\n", f.lean, f.lean * 1e6 / f.bodySteps);
  std::printf("  talvor fly / host alone %7.2f   (target at most 1.15)\n", f.fly / f.host);
  std::printf("  talvor fly / lean loop  %7.2f   (target at most %.2g)\n", f.fly / f.lean, leanTarget);
}

// ---------------------------------------------------------------------------
// Many vessels with a module

// A scenario of n test vessels (a module class) in free flight, spread in height.
fs::path manyVessels(int n) {
  const fs::path p = benchDir() / ("many" + std::to_string(n) + ".scn");
  if (fs::exists(p)) return p;
  std::ofstream out(p);
  out << "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship T0\nEND_FOCUS\n\nBEGIN_SHIPS\n";
  char line[256];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line,
                  "T%d:TestVessel\n  STATUS Orbiting Earth\n  RPOS %.1f 0 0\n  RVEL 800 300 7600\n  AROT 0 0 0\n"
                  "  PRPLEVEL 0:1\n  THLEVEL 0:1\nEND\n",
                  i, 6371010.0 + 200000.0 + 0.5 * (i % 20000));
    out << line;
  }
  out << "END_SHIPS\n";
  return p;
}

// CPU microseconds per vessel-step of a loaded world of n, over at most the
// first 20 s of its flight (every engine burning), in as many worlds as make about
// two million vessel-steps.
double perVesselStep(int n) {
  const int steps = std::min(1000, std::max(20, 2000000 / n));
  const int worlds = std::max(1, 2000000 / (n * steps));
  double cpu = 0;
  for (int k = 0; k < worlds; ++k) {
    const fs::path run = benchDir() / "steps";
    fs::remove_all(run);
    host::Simulation sim(options(run.string()));
    host::InputError err;
    if (!sim.loadScenario(manyVessels(n).string(), &err)) {
      std::fprintf(stderr, "bench_fly: %s\n", err.what().c_str());
      std::exit(1);
    }
    const double t0 = cpuNow();
    for (int i = 0; i < steps; ++i) sim.step();
    cpu += cpuNow() - t0;
  }
  return cpu * 1e6 / (double(n) * steps * worlds);
}

}  // namespace

int main() {
  fs::create_directories(benchDir());
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const fs::path source(TALVOR_SOURCE_DIR);

  // The default launch, and the same under the unified guidance.
  const fs::path scn = source / "scenarios" / "default.scn";
  printFlight("default launch, talvor fly from T-120 s to its end", measureFlight(scn, "default"), 2);
  {
    std::ifstream in(scn);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.replace(s.find("  AP 1\n"), 7, "  AP 1\n  GUIDANCE 1\n");
    std::ofstream(benchDir() / "unified.scn") << s;
  }
  printFlight("the same under the unified guidance (GUIDANCE 1)", measureFlight(benchDir() / "unified.scn", "unified"),
              2.5);

  // Vessels that have a module, per vessel-step.
  std::printf("\nvessels with a module (TestVessel, burning), per vessel-step\n");
  const int sizes[] = {10, 10000, 100000};
  double quiet[3], busy[3];
  for (int k = 0; k < 3; ++k) {
    const int n = sizes[k];
    quiet[k] = medianOf([&] { return perVesselStep(n); }, 3);
    Neighbour beside;
    busy[k] = medianOf([&] { return perVesselStep(n); }, 3);
  }
  for (int k = 0; k < 3; ++k)
    std::printf("  %6d vessels   %.3f us quiet   %.3f us with another process beside\n", sizes[k], quiet[k], busy[k]);
  std::printf("  10 000 over 10    %.2f quiet, %.2f beside another   (target at most 1.15)\n", quiet[1] / quiet[0],
              busy[1] / busy[0]);
  std::printf("  100 000 over 10   %.2f quiet, %.2f beside another   (target at most 1.5)\n", quiet[2] / quiet[0],
              busy[2] / busy[0]);

  // talvor fly against the host alone at 10 000 vessels, and start-up and exit.
  {
    const fs::path many = manyVessels(10000);
    const double span = 10;
    const double fly = medianOf([&] {
      const fs::path run = benchDir() / "many-fly";
      fs::remove_all(run);
      return runProcess({talvorBin(), "fly", many.string(), "--quiet", "--for", "10", "--clock",
                         std::to_string(kClock), "--out", run.string()},
                        benchDir() / "many.out");
    }, 3);
    const double flyShort = medianOf([&] {
      const fs::path run = benchDir() / "many-fly";
      fs::remove_all(run);
      return runProcess({talvorBin(), "fly", many.string(), "--quiet", "--for", "0.02", "--clock",
                         std::to_string(kClock), "--out", run.string()},
                        benchDir() / "many.out");
    }, 3);
    double loadCpu = 0;
    const double hostCpu = medianOf([&] {
      const fs::path run = benchDir() / "many-host";
      fs::remove_all(run);
      const double t0 = cpuNow();
      {
        host::Simulation sim(options(run.string()));
        host::InputError err;
        sim.loadScenario(many.string(), &err);
        loadCpu = cpuNow() - t0;
        while (sim.simTime() < span - 1e-9) sim.step();
      }
      return cpuNow() - t0;
    }, 3);
    std::printf("\n10 000 vessels with a module, 10 simulated s\n");
    std::printf("  talvor fly %.3f CPU s, host alone %.3f CPU s: %.2f   (target at most 1.2)\n", fly, hostCpu,
                fly / hostCpu);
    std::printf("  talvor fly for one step %.3f CPU s, the load alone %.3f CPU s: start-up and exit %.3f CPU s beyond "
                "the load   (target under 0.1)\n",
                flyShort, loadCpu, flyShort - loadCpu);
  }

  // Loading 100 000 vessels: CPU in this process, memory as the peak of a
  // `talvor fly` process that loads them and flies one step.
  {
    const fs::path many = manyVessels(100000);
    const fs::path run = benchDir() / "load";
    double end = 0;
    const double load = medianOf([&] {
      fs::remove_all(run);
      auto sim = std::make_unique<host::Simulation>(options(run.string()));
      const double t0 = cpuNow();
      host::InputError err;
      sim->loadScenario(many.string(), &err);
      const double cpu = cpuNow() - t0;
      const double t1 = cpuNow();
      sim.reset();
      end = cpuNow() - t1;
      return cpu;
    }, 3);
    fs::remove_all(run);
    rusage ru{};
    runProcess({talvorBin(), "fly", many.string(), "--quiet", "--for", "0.02", "--clock", std::to_string(kClock),
                "--out", run.string()},
               benchDir() / "load.out", &ru);
    std::printf("\nloading 100 000 vessels with a module: %.3f CPU s (target under 0.5), ending the world %.3f CPU s\n"
                "  talvor fly of them for one step: peak %.0f MiB, %.2f KiB per vessel (target under 2.5)\n",
                load, end, ru.ru_maxrss / 1024.0, ru.ru_maxrss / 100000.0);
  }

  // One launch of a sweep, in its child process as the sweep runs it.
  {
    sweep::Launch l;
    l.payloadT = 3.2;
    l.clock = kClock;
    sweep::Settings s;
    const sweep::Installation inst{(source / "config").string(), TALVOR_MODULE_DIR};
    const double cpu = medianOf([&] {
      const pid_t pid = ::fork();
      if (pid == 0) {
        sweep::Outcome out;
        std::string err;
        ::_exit(sweep::flyLaunch(l, s, inst, benchDir().string(), &out, &err) == sweep::SetUp::Flown ? 0 : 1);
      }
      int status = 0;
      rusage ru{};
      ::wait4(pid, &status, 0, &ru);
      return cpuOf(ru);
    });
    std::printf("\na sweep launch (Talvor_C, 3.2 t, its child process): %.3f CPU s   (target at most 0.040)\n", cpu);
  }

  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  return 0;
}
