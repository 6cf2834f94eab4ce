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
FONT_FILES := VL-Gothic-Regular.ttf VL-PGothic-Regular.ttf

# Everything of the engine and the game, minus what only the desktop has (SDL, libcurl, libpng)
# and the headless backend of tests and replays, plus the web backend and the app's host and
# web entry points.
ENGINE_SRCS := $(filter-out src/engine/net/web_client.cpp src/engine/render/png_decode.cpp,\
  $(wildcard src/engine/*/*.cpp))
GAME_SRCS := $(wildcard src/game/*/*.cpp)
APP_SRCS := src/app/host.cpp src/app/ads_provider.cpp $(wildcard src/app/web_*.cpp) \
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

STATIC := $(WEB_BUILD)/index.html $(WEB_BUILD)/page.js $(WEB_BUILD)/manifest.webmanifest \
  $(WEB_BUILD)/icon.svg $(WEB_BUILD)/icon-192.png $(WEB_BUILD)/icon-512.png $(addprefix $(WEB_BUILD)/fonts/,$(FONT_FILES))

.PHONY: all content
all: $(WEB_BUILD)/mothlight.js $(STATIC) content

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

$(WEB_BUILD)/index.html: $(WEB_DIR)/index.html
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/page.js: $(WEB_DIR)/page.js
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/manifest.webmanifest: $(WEB_DIR)/manifest.webmanifest
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/icon%: $(WEB_DIR)/icon%
	@mkdir -p $(dir $@)
	cp $< $@
$(WEB_BUILD)/fonts/%.ttf: $(FONT_DIR)/%.ttf
	@mkdir -p $(dir $@)
	cp $< $@

-include $(OBJS:.o=.d)
