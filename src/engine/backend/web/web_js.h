#pragma once

// The browser functions the web backend calls, written in JavaScript in library.js next to
// this header. Texts are UTF-8; pixel positions are canvas pixels (device pixels), y downwards.
extern "C" {

int ml_js_online();
void ml_js_open_url(const char* url);
// Opens the share sheet where the browser has one (gives 1); otherwise copies the text to the
// clipboard and reports how that went through ml_share_result (gives 0).
int ml_js_share(const char* text, const char* url);

// Storage calls give 0 on success, 1 when the key is absent, 2 when the browser refuses the
// storage, 3 when it is full. A value read is a malloc'd copy in *out.
int ml_js_storage_get(const char* key, char** out);
int ml_js_storage_set(const char* key, const char* value);
int ml_js_storage_remove(const char* key);

void ml_js_sound_play(int voice, const char* clip, int loop, float volume);
void ml_js_sound_stop(int voice);

void ml_js_begin(int width, int height);
void ml_js_view(int x, int y, int width, int height, float r, float g, float b, int solid);
void ml_js_view_end();
// 1 when drawn, 0 while the picture is still loading, -1 when it cannot be loaded (a magenta
// box is drawn in its place).
int ml_js_image(const char* name, float cx, float cy, float width, float height, float angle,
                int flipX, int flipY, float r, float g, float b, float a);
// Whether a picture can be drawn now (loaded, or failed and drawn as a magenta box): 0 while it
// is still loading, which it then starts, waking the page once it has arrived.
int ml_js_image_ready(const char* name);
void ml_js_runtime_image(const char* name, const unsigned char* rgba, int width, int height);
// Drops a run-time picture the game no longer has.
void ml_js_forget_image(const char* name);
void ml_js_text(const char* text, int pixels, int box, int align, float cx, float cy, float angle,
                float r, float g, float b, float a);
void ml_js_notice(const char* text);
// The width of `length` bytes of text in the canvas's current font, in canvas pixels.
double ml_js_text_width(const char* text, int length);
void ml_js_end();

// Starts a fetch; the browser reports through ml_fetch_done. `body` null: a GET.
void ml_js_fetch(int id, const char* url, const char* body, int cap, int picture, int maxWidth,
                 int maxHeight);
void ml_js_fetch_abort(int id);
}
