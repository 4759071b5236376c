# Two entry points for a newcomer:
#   make fly    builds what flying needs (the program, the vessel modules and
#               the pages it serves and writes) and flies the default launch;
#               make fly ARGS=talvor_B flies another scenario
#   make test   builds everything, the tests too, and runs every test
# Both install the Debian packages the build needs when they are missing:
# on a fresh Debian 12 they need only make itself.

BUILD    ?= build
JOBS     ?= 2
# Everything a minimal Debian 12 (debootstrap --variant=minbase) lacks for
# both commands, their tests included; .ci/run proves it on such a root.
#   build          cmake, g++, make, pkg-config and the libraries' headers
#   module check   mingw-w64 (i686) for the Windows build of the modules,
#                  clang for its import library
#   fuzzing        clang's libFuzzer and sanitizer run-times
#   pages          ca-certificates (npm's registry), Chromium and a font
#                  for the browser tests and their screenshots
#   sweep engines  GNU parallel; munge and Slurm for the one-node cluster,
#                  python3 to find it free ports
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev \
            clang libclang-rt-14-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 libcpp-httplib-dev nlohmann-json3-dev \
            libtomlplusplus-dev ca-certificates chromium fonts-liberation \
            parallel munge slurmctld slurmd slurm-client python3
# Node.js (18 or later) and npm build the pages (web/); any install that
# puts them on the PATH will do, Debian's packages are taken when they are
# missing.
COMMANDS := node:nodejs npm:npm

.PHONY: all deps build program fly test sdk-check sanitize fuzz-build fuzz bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f '$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; done; \
	for c in $(COMMANDS); do \
	  command -v $${c%%:*} >/dev/null 2>&1 || missing="$$missing $${c#*:}"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -eq 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# The talvor target brings the vessel modules and the deck, report and sweep
# pages with it; the test programs are left for `make test`.
program: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target talvor

# The run's flight report goes into its run folder; the last line names it.
fly: program
	./$(BUILD)/bin/talvor fly $(ARGS) --report

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The vessel modules against the API headers alone, 64-bit strict and 32-bit
# (part of `make test` too; this runs only those checks).
sdk-check: deps $(BUILD)/CMakeCache.txt
	ctest --test-dir $(BUILD) -L sdk --output-on-failure -j$(JOBS)

# Every test again on a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (plug-ins included); any memory fault, leak or undefined behaviour fails it.
# The SDK checks (label sdk) are left to `make test`: they build the modules
# with other compilers, where the sanitizers have nothing to look at.
# The vptr check is off: tests reach launcher objects whose type lives in a plug-in.
# GCC 12 warns of std::regex internals as maybe uninitialized under the sanitizers.
SANITIZE := -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
SANITIZE_WARN := -Wno-maybe-uninitialized
sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE) $(SANITIZE_WARN)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS) -LE sdk
	$(MAKE) fuzz-build
	ctest --test-dir $(BUILD)-fuzz -L fuzz --output-on-failure -j$(JOBS)

# Coverage-guided fuzzing of every reader of input files (libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer): a clang build of just the
# host, the vessel modules, the readers and one fuzz target each. `make
# sanitize` replays each target's corpus and fuzzes it a few seconds; `make
# fuzz` fuzzes each for FUZZ_SECONDS (or only FUZZ_TARGETS) and keeps any crash
# in its corpus (fuzz/README.md).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz-build: deps
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTALVOR_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j$(JOBS)

fuzz: fuzz-build
	fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# talvor fly as a process beside the host alone and a lean 6-DOF loop (as
# ratios against their targets), vessels with a module at 10 to 100 000,
# loading, start-up and exit, a sweep launch; then the host's own table (the
# default launch, free vessels from 1 to 10 000, loading 10 000 vessels, peak
# memory); medians of CPU time.
bench: build
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	./$(BUILD)/bin/bench_fly
	./$(BUILD)/bin/bench_host
	./$(BUILD)/bin/bench_deck
	node bench/report_page.mjs $(BUILD)
	node bench/deck_page.mjs $(BUILD)
	node bench/deck_scene.mjs $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
