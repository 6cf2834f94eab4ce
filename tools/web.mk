# The browser build: the game compiled to WebAssembly with Debian's emscripten, in build-web/.
# Run through `make web`; the folder it makes is static and self-contained (docs/web.md).
WEB_BUILD ?= build-web
EMXX ?= em++
PYTHON ?= python3
# Debian's emscripten finds its node modules only here when another node comes first.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

OBJ := $(WEB_BUILD)-obj
WEB_DIR := src/engine/backend/web
FONT_DIR ?= /usr/share/fonts/truetype/vlgothic
# The font and compression tools need Debian's python3-fonttools and python3-brotli, which a
# python3 of its own (pyenv, a venv) may not see.
TOOL_PYTHON := $(or $(shell for p in $(PYTHON) /usr/bin/python3; do $$p -c 'import fontTools, brotli' 2>/dev/null && { echo $$p; break; }; done),$(PYTHON))
FONTS := $(WEB_BUILD)/fonts/VL-Gothic-Regular.woff2 $(WEB_BUILD)/fonts/VL-PGothic-Regular.woff2

# Everything of the engine and the game, minus what only the desktop has (SDL, libcurl, libpng),
# plus the web backend and the app's session and web entry points.
ENGINE_SRCS := $(filter-out src/engine/net/web_client.cpp src/engine/render/png_decode.cpp,\
  $(wildcard src/engine/*/*.cpp) $(wildcard src/engine/backend/headless/*.cpp))
GAME_SRCS := $(wildcard src/game/*/*.cpp)
APP_SRCS := src/app/session.cpp src/app/ads_provider.cpp $(wildcard src/app/web_*.cpp) \
  $(addprefix src/app/,replay.cpp replay_items.cpp replay_hints.cpp replay_panels.cpp replay_menus.cpp)
WEB_SRCS := $(wildcard $(WEB_DIR)/*.cpp)
SRCS := $(ENGINE_SRCS) $(GAME_SRCS) $(APP_SRCS) $(WEB_SRCS)
OBJS := $(patsubst %.cpp,$(OBJ)/%.o,$(SRCS))
# The list of what is linked, rewritten only when it changes: a source added or removed
# relinks the game, though no object is newer.
OBJ_LIST := $(OBJ)/objects.list
$(shell mkdir -p $(OBJ) && (echo '$(OBJS)' | cmp -s - $(OBJ_LIST) || echo '$(OBJS)' > $(OBJ_LIST)))

# Only the header-only libraries the code uses, never all of /usr/include.
SYSINC := $(OBJ)/sysinclude
CXXFLAGS := -std=c++20 -O2 -fwasm-exceptions -Isrc -isystem $(SYSINC) -DMOTHLIGHT_WEB=1 \
  -DMOTHLIGHT_SOURCE_DIR=\"/\" -Wall -Wextra -Wshadow -Wno-unused-parameter \
  -Wno-deprecated-experimental-coroutine -Wno-inconsistent-missing-override -MMD -MP
# Scenes, templates, clips and hint tables are read by the C++ side from the preloaded package;
# pictures and sounds stay files the browser fetches and decodes itself.
LDFLAGS := -O2 -fwasm-exceptions --no-entry -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 \
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1 \
  -sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8','FS'] \
  -sEXPORTED_FUNCTIONS=['_malloc','_free'] \
  --js-library $(WEB_DIR)/library.js \
  --preload-file $(OBJ)/data@/content

STATIC := $(WEB_BUILD)/page.js $(WEB_BUILD)/manifest.webmanifest \
  $(WEB_BUILD)/icon.svg $(WEB_BUILD)/icon-192.png $(WEB_BUILD)/icon-512.png

.PHONY: all content finish
all: finish

# Last, once every file is in place: the version, the page and the service worker stamped, then
# the compressed copies.
finish: $(WEB_BUILD)/mothlight.js $(STATIC) content $(FONTS)
	$(TOOL_PYTHON) tools/web_stamp.py $(WEB_BUILD) $(WEB_DIR) content
	$(TOOL_PYTHON) tools/web_compress.py $(WEB_BUILD)

$(SYSINC)/.stamp:
	@mkdir -p $(SYSINC)
	@test -d /usr/include/nlohmann || { echo "nlohmann-json3-dev is missing (make deps)"; exit 1; }
	ln -sfn /usr/include/nlohmann $(SYSINC)/nlohmann
	@touch $@

$(OBJ)/%.o: %.cpp $(SYSINC)/.stamp
	@mkdir -p $(dir $@)
	$(EMXX) $(CXXFLAGS) -c $< -o $@

# The C++ side's share of the content, and the picture sizes and sound lengths it asks about.
CONTENT_FILES := $(shell find content -type f 2>/dev/null)
$(OBJ)/data/.stamp: $(CONTENT_FILES) tools/web_content.py
	$(PYTHON) tools/web_content.py content $(OBJ)/data $(WEB_BUILD)/content
	@touch $@

content: $(OBJ)/data/.stamp

$(WEB_BUILD)/mothlight.js: $(OBJS) $(OBJ_LIST) $(WEB_DIR)/library.js $(OBJ)/data/.stamp tools/web.mk
	$(EMXX) $(OBJS) $(LDFLAGS) -o $@

$(WEB_BUILD)/page.js: $(WEB_DIR)/page.js
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/manifest.webmanifest: $(WEB_DIR)/manifest.webmanifest
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/icon%: $(WEB_DIR)/icon%
	@mkdir -p $(dir $@)
	cp $< $@
# Each face cut to the characters the game writes; fails when a text has one neither holds.
TEXT_SOURCES := $(shell find src -name '*.cpp' -o -name '*.h')
$(FONTS) &: $(CONTENT_FILES) $(TEXT_SOURCES) tools/web_fonts.py
	$(TOOL_PYTHON) tools/web_fonts.py content src $(FONT_DIR) $(WEB_BUILD)/fonts

-include $(OBJS:.o=.d)
