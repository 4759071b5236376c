# Two entry points for a newcomer:
#   make fly    builds everything and flies the default launch
#   make test   builds everything and runs every test
# Both install the Debian packages the build needs when they are missing.

BUILD    ?= build
JOBS     ?= 2
PACKAGES := cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libtomlplusplus-dev

.PHONY: all deps build fly test sanitize bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -eq 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

fly: build
	./$(BUILD)/bin/talvor fly $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Every test again on a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (plug-ins included); any memory fault, leak or undefined behaviour fails it.
# The vptr check is off: tests reach launcher objects whose type lives in a plug-in.
# GCC 12 warns of std::regex internals as maybe uninitialized under the sanitizers.
SANITIZE := -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
SANITIZE_WARN := -Wno-maybe-uninitialized
sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE) $(SANITIZE_WARN)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS)

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	./$(BUILD)/bin/bench_world
	./$(BUILD)/bin/bench_launch

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize
