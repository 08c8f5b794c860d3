# Vasquels: `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
EXAMPLE     ?= data/examples/exemple.vsq
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build phreeqc run test bench demo fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVSQ_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The window on the bundled example; without a display, the command-line summary of it.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/bin/vasquels "$(CURDIR)/$(EXAMPLE)"; \
	else \
		echo "No display: the summary of $(EXAMPLE) from vasquels-cli instead of the window."; \
		$(BUILD)/bin/vasquels-cli summary $(EXAMPLE); \
	fi

# The console PHREEQC, built from ../shared/deps/phreeqc for the tests that run a real one.
phreeqc: deps
	@bash scripts/build-phreeqc.sh $(BUILD)

test: build phreeqc
	@VASQUELS_PHREEQC="$(if $(wildcard $(BUILD)/ext/phreeqc/bin/phreeqc),$(CURDIR)/$(BUILD)/ext/phreeqc/bin/phreeqc,$(VASQUELS_PHREEQC))" \
		ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

bench: deps
	@cmake -S . -B $(BUILD)-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVSQ_WERROR=ON -DVSQ_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-release -j $(JOBS) --target io_bench engine_bench computation_bench grid_bench
	@$(BUILD)-release/bin/engine_bench
	@$(BUILD)-release/bin/io_bench
	@$(BUILD)-release/bin/computation_bench
	@$(BUILD)-release/bin/grid_bench

# The example converted to a text table and back, and one column in meq/L.
demo: build
	@mkdir -p $(BUILD)/demo
	@$(BUILD)/bin/vasquels-cli convert $(EXAMPLE) -o $(BUILD)/demo/exemple.tsv
	@$(BUILD)/bin/vasquels-cli value $(EXAMPLE) --column Ca --unit meq/L
	@$(BUILD)/bin/vasquels-cli compute $(EXAMPLE) --model davies -o $(BUILD)/demo/exemple_davies.vsq

# Every fuzz target (clang, libFuzzer, address and undefined-behaviour sanitizers) built in
# build-fuzz and run FUZZ_SECONDS each; stops at the first finding and names its reproducer.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVSQ_FUZZ=ON -DVSQ_WERROR=ON -DVSQ_BUILD_APP=OFF -DVSQ_BUILD_TESTS=OFF \
		-DVSQ_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@bash scripts/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-release $(BUILD)-asan
