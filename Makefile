# The two everyday commands: `make run` and `make test`. Each installs what it needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: all deps test-deps configure build run test bench fuzz install clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target glimmo
	@if [ -z "$$DISPLAY" ]; then \
	  echo "There is no X display (DISPLAY is empty). Start Glimmo from an X session,"; \
	  echo "or start a virtual one first:  Xvfb :1 & openbox & DISPLAY=:1 make run"; \
	  exit 1; fi
	$(BUILD)/src/app/glimmo

test: test-deps configure
	cmake --build $(BUILD) -j $(JOBS)
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DGLIMMO_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD)-bench

fuzz:
	@scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGLIMMO_BUILD_GUI=OFF -DGLIMMO_BUILD_TESTS=OFF -DGLIMMO_BUILD_BENCH=OFF -DGLIMMO_BUILD_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
