# One entry for people and CI. Every target first installs what it needs
# (tools/setup.sh with its groups) and builds with two jobs.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
JOBS ?= 2

.PHONY: all setup build demo check check-asan check-tsan bench bench-mix bench-pages bench-history fuzz install package package-check translations clean

all: build

setup:
	@tools/setup.sh build test fuzz package chroot

# The converter, the companion and the unit tests; no browser, valgrind or
# fuzzing runtime needed.
build:
	@tools/setup.sh build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) --parallel $(JOBS)

# The converter and the companion only, then the example converted and rendered.
demo:
	@tools/setup.sh build
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DTREPGEN_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) --parallel $(JOBS) --target trepgen trepgen-html catalogues report_style_sheet
	@tools/demo.sh $(BUILD)

# Everything CI runs, with compiler warnings as errors. Its builds are
# unity builds (a few sources compiled as one), which halve the time of a
# whole build from nothing, as CI's always is.
CHECK_FLAGS = -DTREPGEN_TESTS=ON -DTREPGEN_WERROR=ON -DCMAKE_UNITY_BUILD=ON
check:
	@tools/setup.sh build test fuzz package
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(CHECK_FLAGS) >/dev/null
	@cmake --build $(BUILD) --parallel $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j2
	@$(MAKE) --no-print-directory check-asan
	@$(MAKE) --no-print-directory check-tsan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20

check-asan:
	@tools/setup.sh build test
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTREPGEN_SANITIZE=ON $(CHECK_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) --parallel $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j2 -LE no-asan

# The layers that start helper threads (reading ahead, formatting in pieces,
# touching fresh memory first; the pages' pass reading ahead and relaying
# its events to the summary and JUnit writers), under ThreadSanitizer.
TSAN_TESTS = text_tests reader_tests writer_tests pages_tests
check-tsan:
	@tools/setup.sh build test
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREPGEN_SANITIZE_THREAD=ON $(CHECK_FLAGS) >/dev/null
	@cmake --build $(TSAN_BUILD) --parallel $(JOBS) --target $(TSAN_TESTS)
	@cd $(TSAN_BUILD) && for t in $(TSAN_TESTS); do \
	  bin=$$(ls ./$$t ./*/$$t 2>/dev/null | head -1); \
	  ZORVEXDIR=$$PWD TSAN_OPTIONS=halt_on_error=1:exitcode=66 $$bin --gtest_brief=1 || exit 1; done

bench: build
	@tools/bench.sh $(BUILD)

MIXES ?= mixed notes elements varied long
bench-mix: build
	@tools/bench.sh $(BUILD) $(MIXES)

# trepgen-html against the conversion of each mix at 10 and 100 MiB, the
# short mix at 1 GiB too, and --merge over the summaries of 1,000 runs of
# 1 MiB; then the history.
PAGE_MIXES ?= $(MIXES) short
bench-pages: build
	@tools/bench_pages.sh $(BUILD) $(PAGE_MIXES)
	@tools/bench_history.py $(BUILD)

# The campaign history alone: 100 campaigns of a million tests, 1 % changing
# each time (CAMPAIGNS=..., HISTORY_TESTS=... for another size).
CAMPAIGNS ?= 100
HISTORY_TESTS ?= 1000000
bench-history: build
	@tools/bench_history.py $(BUILD) --campaigns $(CAMPAIGNS) --tests $(HISTORY_TESTS)

# Each fuzz target runs this long; `make check` gives each 20 seconds.
FUZZ_SECONDS ?= 1800
fuzz:
	@tools/setup.sh build fuzz
	@fuzz/run.sh $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@tools/setup.sh package
	@cd $(BUILD) && cpack

# The package installed into a fresh Debian root made with debootstrap.
package-check: build
	@tools/setup.sh package chroot
	@reports/package_chroot.sh $(BUILD) .

# The companion's catalogues brought up to date with its code (texts added,
# texts no longer used removed); translators then fill in what is new.
COMPANION_ROOMS = web requirements summaries pages history campaign companion
translations:
	@tools/setup.sh build
	@/usr/lib/qt6/bin/lupdate -locations none -no-obsolete \
	  $$(find $(COMPANION_ROOMS) \( -name '*.cc' -o -name '*.h' \) ! -name '*_test.cc' | sort) \
	  -ts companion/translations/*.ts

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
