# Thin wrapper over CMake; see README.md.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
# Tests that start the game in a window as a child process: the leak checker cannot name the
# graphics libraries SDL unloads at exit, so these run in the normal build only.
SAN_EXCLUDE ?= SdlWindow\.|script\.xdotool|script\.web_browser
CMAKE_FLAGS ?=
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps build play test test-fast test-san fuzz bench stress format clean web web-serve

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

# The browser build in build-web/ (docs/web.md), from its CMake tree in build-web-obj/ with
# emscripten's toolchain; web-serve serves it on 127.0.0.1:$(WEB_PORT). CONTENT=DIR plays
# another room's content folder instead of content/.
WEB_BUILD ?= build-web
WEB_OBJ ?= build-web-obj
WEB_PORT ?= 8765
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Debian's emscripten finds its node modules only here when another node comes first.
WEB_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	@bash tools/deps.sh --web
	$(WEB_ENV) cmake -S . -B $(WEB_OBJ) $(GEN) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O2 \
	  -DMOTHLIGHT_WERROR=ON -DMOTHLIGHT_WEB_DIR=$(abspath $(WEB_BUILD)) \
	  -DMOTHLIGHT_CONTENT_DIR=$(abspath $(or $(CONTENT),content)) $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_OBJ) -j $(JOBS)

web-serve: web
	@WEB_PORT=$(WEB_PORT) python3 tools/web_serve.py $(WEB_BUILD)

# One clang tree with AddressSanitizer, UndefinedBehaviorSanitizer and fuzzing instrumentation
# serves both the sanitizer test run and the fuzzers.
SAN_CONFIGURE = CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMOTHLIGHT_FUZZ=ON -DMOTHLIGHT_WERROR=ON $(CMAKE_FLAGS)

test-san:
	$(SAN_CONFIGURE)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE nosan -E '$(SAN_EXCLUDE)'

fuzz:
	$(SAN_CONFIGURE) >/dev/null
	JOBS=$(JOBS) FUZZ_BUILD=$(SAN_BUILD) FUZZ_SECONDS=$(or $(FUZZ_SECONDS),6) bash tools/run_fuzz.sh

# The browser tests (script.web_browser) play build-web in headless Chromium.
test:
	@bash tools/deps.sh --test
	@$(MAKE) --no-print-directory web
	@$(MAKE) --no-print-directory test-fast
	@$(MAKE) --no-print-directory test-san
	@$(MAKE) --no-print-directory fuzz

bench:
	@bash tools/deps.sh
	cmake -S . -B build-bench $(GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	@$(MAKE) --no-print-directory web
	bash tools/run_bench.sh build-bench

# Every fuzz target for ten minutes (in parallel, JOBS at once) after the kills and cuts.
stress: build
	bash tools/run_stress.sh $(BUILD)
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(or $(STRESS_FUZZ_SECONDS),600)

format:
	cmake -DSOURCE_DIR=$(CURDIR) -DFIX=ON -P cmake/format.cmake

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-bench $(WEB_BUILD) $(WEB_OBJ)
