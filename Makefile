# The everyday commands: `make run`, `make test` and `make check-sanitizers`. Each installs
# what it needs and no more: running needs the build and runtime packages only; the tests,
# the benchmarks, the fuzz targets, the sanitizer checks and the Debian package add their own.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
PACKAGE_BUILD ?= $(BUILD)-package

.PHONY: all deps test-deps bench-deps configure build run test check-sanitizers tidy format-check bench \
        fuzz install package check-package clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

bench-deps:
	@scripts/install-deps.sh --bench

# A first configure leaves out the tests and benchmarks, whose packages running does not
# need; `make test` turns the tests on in the same folder.
$(BUILD)/CMakeCache.txt:
	$(CONFIGURE) -DGLIMMO_BUILD_TESTS=OFF -DGLIMMO_BUILD_BENCH=OFF

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target glimmo
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "There is no display (DISPLAY and WAYLAND_DISPLAY are empty). Start Glimmo from a desktop session,"; \
	  echo "or start a virtual one first:  Xvfb :1 & DISPLAY=:1 openbox & DISPLAY=:1 make run"; \
	  exit 1; fi
	$(BUILD)/src/app/glimmo

# The tests always run on a display of their own (Xvfb + openbox), never on the user's;
# GLIMMO_TEST_DISPLAY=1 runs them on $$DISPLAY to watch them.
test: test-deps
	$(CONFIGURE) -DGLIMMO_BUILD_TESTS=ON -DGLIMMO_BUILD_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# AddressSanitizer + UndefinedBehaviorSanitizer build (clang) of the imaging libraries in
# $(BUILD)-asan: their tests, the crasher replays, each fuzz target for FUZZ_SECONDS.
check-sanitizers:
	@scripts/install-deps.sh --sanitizers
	JOBS=$(JOBS) scripts/check-sanitizers.sh $(BUILD)-asan

# clang-tidy (the checks of .clang-tidy) over src/ and tests/ of the test build, which it
# builds first for the files Qt generates; any finding fails.
tidy:
	@scripts/install-deps.sh --test --tidy
	$(CONFIGURE) -DGLIMMO_BUILD_TESTS=ON -DGLIMMO_BUILD_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)
	JOBS=$(JOBS) scripts/tidy.sh $(BUILD)

# clang-format's dry run over every C++ file; lists the files it would change.
format-check:
	@scripts/install-deps.sh --tidy
	scripts/format-check.sh

bench: bench-deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DGLIMMO_BUILD_TESTS=OFF \
	  -DGLIMMO_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD)-bench

fuzz:
	@scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGLIMMO_BUILD_GUI=OFF -DGLIMMO_BUILD_TESTS=OFF -DGLIMMO_BUILD_BENCH=OFF -DGLIMMO_BUILD_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS)

install: build
	cmake --install $(BUILD)

# The Debian package, in a folder of its own so that the test build stays as it is: built
# for /usr with Debian's hardening flags (and stripped), no tests; dated by the last commit,
# so the same tree makes the same package. An older version's package goes first.
package:
	@scripts/install-deps.sh --package
	SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct 2>/dev/null || date +%s) && \
	export SOURCE_DATE_EPOCH DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DGLIMMO_BUILD_TESTS=OFF -DGLIMMO_BUILD_BENCH=OFF -DGLIMMO_PACKAGE=ON \
	  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
	  "-DCMAKE_C_FLAGS=$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS) && \
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) && \
	rm -f $(PACKAGE_BUILD)/glimmo_*.deb && cd $(PACKAGE_BUILD) && cpack

# Builds the package, judges it (lintian, AppStream, desktop entry), installs it with apt,
# tries what it installed, and removes it again; for a machine that may change (CI's).
check-package:
	JOBS=$(JOBS) scripts/check-package.sh $(PACKAGE_BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan $(PACKAGE_BUILD)
