# Makefile: the front door.  `make run`, `make check` and `make test` do all the set-up on a fresh machine.
PRESET ?= release
JOBS ?= 2
BUILD := build/$(PRESET)

FUZZ_TARGETS := commands host
FUZZ_SECONDS ?= 300
FUZZ_TEST_SECONDS ?= 30
# How 32-bit x86 programs run here: auto, native or qemu; tools/i386-mode.sh
# says what each means.  Exported: the package list, the i386 preset and the
# Windows tests read it.
QV_I386_RUN ?= auto
export QV_I386_RUN

# One step at a time: each build already runs JOBS compilers.
.NOTPARALLEL:

.PHONY: all help deps deps-all deps-core deps-web deps-cross deps-fuzz deps-bench deps-wine deps-qemu configure build run check \
	test test-format test-native test-asan test-i386 test-windows test-timelines fuzz-build test-fuzz fuzz bench package clean

all: build

help:
	@echo "make run        build the module and quorvex-sim, play the default scenario"
	@echo "make check      the layout check and the native suite without slow or web tests: the everyday loop"
	@echo "make test       every build and suite: native, ASan+UBSan, fuzz (30 s each), i386, Windows (what CI runs)"
	@echo "make test-native  the whole native suite, slow tests too (PRESET=debug|asan|i386 also work)"
	@echo "make test-i386  the i386 suite; QV_I386_RUN=native|qemu forces how it runs (default auto)"
	@echo "make test-windows  the Windows suites under Wine; make test-timelines  the same JSONL on every build"
	@echo "make build      build the $(PRESET) preset (PRESET=debug|asan|i386 also work); installs nothing"
	@echo "make deps       install the Debian packages make check needs; make deps-all  those make test needs"
	@echo "make deps-web   Node, Chromium and the page's linters (npm ci) for the report page's tests"
	@echo "make bench      benchmarks, instruction counts and simulator throughput"
	@echo "make fuzz       each fuzz target for FUZZ_SECONDS (default 300)"
	@echo "make package    release archives for servers, in build/package"
	@echo "make clean      remove build/"

# Installing packages is a step of its own, named first by the targets that
# need it; configure and build never install anything.  Each group asks only
# for the Debian packages its builds need (tools/ensure-deps.sh has the list).
deps-core:
	@sh tools/ensure-deps.sh core

deps: deps-core
	@sh tools/ensure-deps.sh test

deps-cross deps-fuzz deps-bench deps-wine deps-qemu: deps-%: deps
	@sh tools/ensure-deps.sh $*

deps-all: deps deps-web
	@sh tools/ensure-deps.sh cross qemu wine fuzz

# The report page's tests: Node and Chromium from Debian, and the linters pinned in package-lock.json, installed
# again only when the lock file changes.
deps-web: deps
	@sh tools/ensure-deps.sh web
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund

# Every target but `run` builds the tests too, turning them on in a build
# directory that `run` made without them.
configure:
	cmake --preset $(PRESET) -DQV_BUILD_TESTS=ON

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Builds only the module and quorvex-sim; a new build directory is made
# without the tests, so none of their packages are needed.
run: deps-core
	test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET) -DQV_BUILD_TESTS=OFF
	cmake --build --preset $(PRESET) -j $(JOBS) --target quorvex-sim
	$(BUILD)/bin/quorvex-sim

# The everyday loop: the layout check and the native suite without the tests
# labelled slow (the 2^31-slot walk and the soak) or web (the report page's
# lint and its tests in Chromium), which `make test` runs.
check: deps test-format build
	ctest --preset $(PRESET) -j $(JOBS) -LE 'slow|web'

# Everything, in this order: the layout check; the native suite; the whole suite again under
# ASan + UBSan (no recovery); each fuzz target for a bounded time; the whole
# suite against the 32-bit module servers load; the Windows suites under Wine;
# the same timeline on every build.
test: deps-all test-format test-native test-asan test-fuzz test-i386 test-windows test-timelines

# Every C and C++ file in the tree keeps the one layout in .clang-format.
test-format:
	git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
	@echo "test-format: every C and C++ file keeps the layout in .clang-format"

test-native: deps deps-web build
	ctest --preset $(PRESET) -j $(JOBS)

# A whole tree built and tested with one preset.  The i386 configure says
# whether the suite runs natively or under qemu-i386.
test-asan test-i386: test-%:
	cmake --preset $* -DQV_BUILD_TESTS=ON
	cmake --build --preset $* -j $(JOBS)
	ctest --preset $* -j $(JOBS)

test-asan: deps deps-web
test-i386: deps-cross deps-qemu

test-windows: deps-cross deps-wine
	sh tools/test-windows.sh $(JOBS)

# quorvex-sim plays the same demanding runs with every module that runs
# here, and each must print the same JSONL: x86-64, i386 (natively or under
# qemu-i386), and the Windows builds under Wine (the x86 one only where
# wine32 runs, as tools/i386-mode.sh --wine32 says).  Needs the builds the
# targets above make.
test-timelines:
	@presets="release i386 mingw64"; \
	why=$$(sh tools/i386-mode.sh --wine32); case $$? in \
	0) presets="$$presets mingw32" ;; \
	3) echo "test-timelines: mingw32 left out: $$why" ;; \
	*) exit 1 ;; esac; \
	sh tests/cross_target/same_timeline.sh build $$presets; s=$$?; \
	for p in mingw64 mingw32; do [ ! -d build/$$p/wine/prefix ] || sh tools/wine-run.sh build/$$p/wine stop; done; \
	exit $$s

fuzz-build: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

test-fuzz: fuzz-build
	for t in $(FUZZ_TARGETS); do sh fuzz/run.sh $$t $(FUZZ_TEST_SECONDS) || exit 1; done

fuzz: fuzz-build
	for t in $(FUZZ_TARGETS); do sh fuzz/run.sh $$t $(FUZZ_SECONDS) || exit 1; done

# Timings mean something only in an optimised build, so always release.
bench: deps-bench
	cmake --preset release -DQV_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS)
	sh bench/run.sh build/release/bin

# The release archives: the i386 module and the 32-bit DLL, in build/package.
package: deps-cross
	for p in i386 mingw32; do \
		cmake --preset $$p && cmake --build --preset $$p -j $(JOBS) --target release-archive || exit 1; \
	done
	@ls -l build/package

clean:
	rm -rf build
