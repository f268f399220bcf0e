# Makefile: the front door.  `make run` and `make test` do all the set-up on a fresh machine.
PRESET ?= release
JOBS ?= 2
BUILD := build/$(PRESET)

FUZZ_TARGETS := commands host
FUZZ_SECONDS ?= 300
FUZZ_TEST_SECONDS ?= 30
# How the i386 suite runs: auto (natively where this kernel runs 32-bit x86
# programs, else under qemu-i386), native or qemu.  Exported: the package
# list and the i386 preset read it.
QV_I386_RUN ?= auto
export QV_I386_RUN

.PHONY: all help check deps deps-core deps-cross deps-fuzz deps-bench deps-wine deps-qemu configure build run test test-format test-native test-asan test-i386 test-windows test-timelines \
	fuzz-build test-fuzz fuzz bench package clean

all: build

help:
	@echo "make run        build the module and quorvex-sim, play the default scenario"
	@echo "make check      the layout check and the native suite without slow tests (about a minute)"
	@echo "make test       every build and suite: native, ASan+UBSan, fuzz (30 s each), i386, Windows"
	@echo "make test-i386  the i386 suite; QV_I386_RUN=native|qemu forces how it runs (default auto)"
	@echo "make test-windows  the Windows suites under Wine; make test-timelines  the same JSONL on every build"
	@echo "make build      build the $(PRESET) preset (PRESET=debug|asan|i386 also work)"
	@echo "make bench      benchmarks, instruction counts and simulator throughput"
	@echo "make fuzz       each fuzz target for FUZZ_SECONDS (default 300)"
	@echo "make package    release archives for servers, in build/package"
	@echo "make clean      remove build/"

# Each build asks only for the Debian packages it needs.
deps-core:
	@sh tools/ensure-deps.sh core

deps: deps-core
	@sh tools/ensure-deps.sh test

deps-cross deps-fuzz deps-bench deps-wine deps-qemu: deps-%: deps
	@sh tools/ensure-deps.sh $*

# Every target but `run` builds the tests too, turning them on in a build
# directory that `run` made without them.
configure: deps
	cmake --preset $(PRESET) -DQV_BUILD_TESTS=ON

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Builds only the module and quorvex-sim; a new build directory is made
# without the tests, so none of their packages are needed.
run: deps-core
	test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET) -DQV_BUILD_TESTS=OFF
	cmake --build --preset $(PRESET) -j $(JOBS) --target quorvex-sim
	$(BUILD)/bin/quorvex-sim

# Everything, in this order: the layout check; the native suite; the whole suite again under
# ASan + UBSan (no recovery); each fuzz target for a bounded time; the whole
# suite against the 32-bit module servers load; the Windows suites under Wine.
test: test-format test-native test-asan test-fuzz test-i386 test-windows test-timelines

# Every C and C++ file in the tree keeps the one layout in .clang-format.
test-format: deps
	git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
	@echo "test-format: every C and C++ file keeps the layout in .clang-format"

test-native: build
	ctest --preset $(PRESET) -j $(JOBS)

# The everyday loop: the layout check and the native suite without the tests
# labelled slow (the 2^31-slot walk and the soak), which `make test` runs.
check: test-format build
	ctest --preset $(PRESET) -j $(JOBS) -LE slow

# A whole tree built and tested with one preset.  The i386 configure says
# whether the suite runs natively or under qemu-i386.
test-asan test-i386: test-%:
	cmake --preset $* -DQV_BUILD_TESTS=ON
	cmake --build --preset $* -j $(JOBS)
	ctest --preset $* -j $(JOBS)

test-asan: deps
test-i386: deps-cross deps-qemu

# The Windows builds, each suite against the DLL that ships, under Wine in a
# prefix inside its build tree (stopped afterwards, so nothing outlives the
# run): the x86-64 one always, under wine64; the x86 one under wine32 only
# where this kernel runs 32-bit x86 programs (tools/runs-i386.sh), since
# wine32 is one.  QV_I386_RUN=qemu acts as if the kernel could not.  Where it
# cannot, the x86 DLL is built and checked as a file, and one line says so.
# Why wine32 cannot run here, or empty where it can; worked out only where used.
ifeq ($(QV_I386_RUN),qemu)
WIN32_SKIP_REASON = QV_I386_RUN=qemu stands for a kernel that cannot run 32-bit x86 programs, and wine32 needs one
else
WIN32_SKIP_REASON = $(if $(shell sh tools/runs-i386.sh && echo yes),,this kernel cannot run 32-bit x86 programs, so wine32 cannot either)
endif

test-windows: deps-cross deps-wine
	cmake --preset mingw64
	cmake --build --preset mingw64 -j $(JOBS)
	ctest --preset mingw64 -j $(JOBS); s=$$?; sh tools/wine-run.sh build/mingw64/wine stop; exit $$s
	cmake --preset mingw32
	@if [ -z "$(WIN32_SKIP_REASON)" ]; then \
		set -x; \
		cmake --build --preset mingw32 -j $(JOBS) || exit 1; \
		ctest --preset mingw32 -j $(JOBS); s=$$?; sh tools/wine-run.sh build/mingw32/wine stop; exit $$s; \
	else \
		set -x; \
		cmake --build --preset mingw32 -j $(JOBS) --target Quorvex_PLG release-archive || exit 1; \
		ctest --preset mingw32 -R '^binary\.' -LE wine || exit 1; \
		{ set +x; } 2>/dev/null; \
		echo "test-windows: x86 Windows suite not run: $(WIN32_SKIP_REASON); the x86 DLL was built and checked as a file only"; \
	fi

# quorvex-sim plays the same demanding runs with every module that runs
# here, and each must print the same JSONL: x86-64, i386 (natively or under
# qemu-i386), and the Windows builds under Wine (the x86 one only where
# wine32 runs).  Needs the builds the targets above make.
test-timelines:
	@presets="release i386 mingw64"; \
	if [ -z "$(WIN32_SKIP_REASON)" ]; then presets="$$presets mingw32"; \
	else echo "test-timelines: mingw32 left out: $(WIN32_SKIP_REASON)"; fi; \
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
