# Thin wrappers: set-up, build, and the suites. See README.md.
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Preprocessor mode: a hit needs identical preprocessed text. Direct mode, with checkouts sharing
# one cache under relative paths, was seen to hand one checkout an object built from another's
# headers.
export CCACHE_NODIRECT := 1
# Three builds of the tree (plain, sanitizers, fuzzers) outgrow ccache's default 5 GB, and a
# cache that evicts between them makes a fresh checkout's CI build from nothing.
export CCACHE_MAXSIZE ?= 16G
CMAKE_GEN := -G Ninja

.PHONY: deps build test asan bench fuzz fuzz-build run clean

deps:
	@bash scripts/setup-deps

# OPERATOR_AUTHORITY=FILE names the operator's certificate authority (a PEM file) for the build and
# every later one; OPERATOR_AUTHORITY= (empty) names none again (docs/operator.md).
ifeq ($(origin OPERATOR_AUTHORITY),command line)
AUTHORITY_ARG := -DVORRIN_OPERATOR_AUTHORITY=$(abspath $(OPERATOR_AUTHORITY))
ifeq ($(strip $(OPERATOR_AUTHORITY)),)
AUTHORITY_ARG := -DVORRIN_OPERATOR_AUTHORITY=
endif
endif

# WHOLE_PROGRAMS=ON has CTest run each test program whole, in shards, as the sanitizers' build does,
# instead of one process per test (the default, so that `ctest -R` picks single tests); =OFF again
# for one process per test. CI's .ci/run takes ON: a process per test costs four to ten times the
# CPU of the tests themselves.
ifneq ($(strip $(WHOLE_PROGRAMS)),)
WHOLE_ARG := -DVORRIN_WHOLE_PROGRAM_TESTS=$(WHOLE_PROGRAMS)
endif

build: deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(AUTHORITY_ARG) $(WHOLE_ARG)
	cmake --build build -j $(JOBS)

# The real-money roads wait in real time: scripts/ctest-suite runs them beside the other tests, not
# in their JOBS slots.
test: build
	bash scripts/ctest-suite build $(JOBS)

# The sanitizers' build runs the generators and the packer of the optimised build (build/tools, built
# here first; after `make test` they are there): instrumented, they took half of the step's build
# and its real-money installations. Its own instrumented copies are still built for the suites.
# It copies the pictures, sounds and fixtures the optimised build drew (target hostdata) instead of
# drawing the same bytes again.
asan: deps
	@[ -f build/build.ninja ] || cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target hosttools hostdata
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVORRIN_SANITIZE=ON \
		-DVORRIN_HOST_TOOLS=$(CURDIR)/build/tools -DVORRIN_HOST_DATA=$(CURDIR)/build
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		bash $(CURDIR)/scripts/ctest-suite . $(JOBS)

bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORRIN_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	bash scripts/fuzz-replay build-fuzz $(JOBS)

# The casino on the display: build/dist/casino opens its start screen. "Play for fun" needs no
# server: the first for-fun start asks for the player's details once and makes the player "vorrin"
# with 5,000.00 of practice money in build/dist/c2user.stova, kept between runs. ARGS passes the
# command line: a start resource (ARGS=IDB_FORFUN presses "Play for fun" by itself) or the seven
# words of a real-money start (server, port, chat server, port, cashier server, port, proxy text).
ARGS ?=
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then \
		echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are not set): run it in a desktop session," >&2; \
		echo "or see the casino's pictures in docs/lobby/ (scripts/lobby-shots takes them under Xvfb)." >&2; \
		exit 1; fi
	@$(MAKE) --no-print-directory build
	@VORRIN_DISPLAY=sdl build/dist/casino $(ARGS); rc=$$?; \
	if [ $$rc -ne 1 ]; then \
		echo "make run: the casino could not start on the display \"$$DISPLAY$$WAYLAND_DISPLAY\" (see above)" >&2; \
		exit 1; fi

clean:
	rm -rf build build-asan build-fuzz
