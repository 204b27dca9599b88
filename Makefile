# Drives CMake; the README's first two commands are `make run` and `make test`.
BUILD ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)

.PHONY: all deps build run test install package asan-test fuzz bench valgrind clean

# `make` builds the programs (and the library), no test: a build folder made here is configured
# without the tests, which `make test` adds; one configured already keeps its setting.
# BUILD and PREFIX are quoted wherever used: a folder's name may hold blanks.
CONFIGURE = cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo
FRESH = $$([ -f "$(BUILD)/CMakeCache.txt" ] || echo -DVELPANEL_TESTS=OFF)

all: build

deps:
	@scripts/install-deps.sh

build:
	@scripts/install-deps.sh build
	@$(CONFIGURE) $(FRESH) >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS) --target installed

run: build
	@scripts/run-sample.sh "$(BUILD)/velpanel"

test: deps
	@$(CONFIGURE) -DVELPANEL_TESTS=ON >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS)
	ctest --test-dir "$(BUILD)" --output-on-failure -j $(JOBS)

# Installs the commands, manual pages, docs and library below PREFIX; a DESTDIR given is put
# before it (staged installs). Builds only what it installs.
PREFIX ?= /usr/local
install: build
	cmake --install "$(BUILD)" --prefix "$(PREFIX)"

# The Debian packages, written into $(BUILD)/: velpanel_<version>-1_<architecture>.deb and
# velpanel-dev_<version>-1_<architecture>.deb.
package:
	@scripts/install-deps.sh package
	@$(CONFIGURE) $(FRESH) >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS) --target installed
	cd "$(BUILD)" && cpack -G DEB

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELPANEL_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The end-to-end tests once more with every run of the program under valgrind's memcheck, on a
# build with the shared C library, whose heap functions memcheck replaces.
VALGRIND = valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite
valgrind: deps
	@scripts/install-deps.sh valgrind
	@cmake -S . -B build-valgrind -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELPANEL_STATIC=OFF >/dev/null
	@cmake --build build-valgrind -j $(JOBS)
	VELPANEL_WRAPPER="$(VALGRIND)" ctest --test-dir build-valgrind --output-on-failure -j $(JOBS) \
		-L end_to_end

# The libFuzzer targets, built with clang, each run for a bounded time (seconds).
FUZZ_SECONDS ?= 60
fuzz: deps
	@scripts/install-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVELPANEL_FUZZ=ON -DVELPANEL_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers.sh build-fuzz/fuzz $(FUZZ_SECONDS) $$(cat build-fuzz/fuzz/targets.txt)

# Whole-program timings beside cp and the block I/O floor, and callgrind's instruction counts
# (not part of `make test`). BENCH_ROUNDS sets the rounds of the timings.
BENCH_ROUNDS ?= 21
bench: build
	@scripts/install-deps.sh valgrind
	@cmake --build "$(BUILD)" --target bench block_floor vsf_bench -j $(JOBS)
	@"$(BUILD)/bench/bench" "$(BUILD)/velpanel" "$(BUILD)/bench/block_floor" $(BENCH_ROUNDS)
	@"$(BUILD)/bench/vsf_bench" "$(BUILD)/velpanel" "$(BUILD)/vsf"

clean:
	rm -rf "$(BUILD)" build-asan build-fuzz build-valgrind
