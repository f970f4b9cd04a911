# One-command entry points. `make check` is what CI runs.
BUILD ?= build
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
# Built without debug information, which would nearly double the compilation
# time: `make DEBUG_INFO=ON` keeps the build type's.
DEBUG_INFO ?= OFF

.PHONY: tools deps configure build check bench run clean

# The default: the two programs, quorvane and reach ($(BUILD)/app/quorvane,
# $(BUILD)/app/reach/reach), built as `make run` builds them but not run.
tools: configure
	cmake --build $(BUILD) --target quorvane reach -j $(JOBS)

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DQUORVANE_DEBUG_INFO=$(DEBUG_INFO)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)

# Builds quorvane and reach, runs quorvane on the key-and-door example in item
# mode (the graphs go to $(BUILD)/run) and counts the states of the lockstep
# specification with reach.
RUN_OUT = $(BUILD)/run
run: tools
	@mkdir -p $(RUN_OUT)
	$(BUILD)/app/quorvane -f examples/key_door.gal -g "pos == 2" -v key door -o $(RUN_OUT)/key_door -i
	@echo "Graph files:"
	@ls -1 $(RUN_OUT)/key_door_*.txt
	$(BUILD)/app/reach/reach examples/lockstep.gal

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan build-fuzz
