# One entry for people and CI. Every target first installs what is missing.
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all setup build demo check check-asan bench fuzz install package clean

all: build

setup:
	@tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

demo: build
	@tools/demo.sh $(BUILD)

check: build
	@cd $(BUILD) && ctest --output-on-failure -j2
	@$(MAKE) --no-print-directory check-asan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

check-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTREPGEN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j2 -LE no-asan

bench: build
	@tools/bench.sh $(BUILD)

# Each fuzz target runs this long; `make check` gives each 30 seconds.
FUZZ_SECONDS ?= 1800
fuzz: setup
	@fuzz/run.sh $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
