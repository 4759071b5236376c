# Two entry points for a newcomer:
#   make fly    builds everything and flies the default launch
#   make test   builds everything and runs every test
# Both install the Debian packages the build needs when they are missing.

BUILD    ?= build
JOBS     ?= 2
PACKAGES := cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev

.PHONY: all deps build fly test bench clean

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

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	./$(BUILD)/bin/bench_world
	./$(BUILD)/bin/bench_launch

clean:
	rm -rf $(BUILD)
