# Thin wrapper over CMake; see README.md.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps build play test test-fast test-asan fuzz bench stress format clean

all: build

deps:
	@bash tools/deps.sh

# -O1 with line tables keeps a clean build within a few minutes on two cores; the benchmarks
# build their own Release tree.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DMOTHLIGHT_WERROR=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play:
	@bash tools/deps.sh --play
	@$(MAKE) --no-print-directory build
	./$(BUILD)/mothlight $(ARGS)

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DMOTHLIGHT_WERROR=ON -DMOTHLIGHT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE nosan

fuzz:
	JOBS=$(JOBS) FUZZ_SECONDS=$(or $(FUZZ_SECONDS),8) bash tools/run_fuzz.sh

test:
	@bash tools/deps.sh --test
	@$(MAKE) --no-print-directory test-fast
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz

bench:
	@bash tools/deps.sh
	cmake -S . -B build-bench $(GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bash tools/run_bench.sh build-bench

stress: build
	bash tools/run_stress.sh $(BUILD)

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz
