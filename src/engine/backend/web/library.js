// The browser side of the web backend (declared in web_js.h). The page's state lives in
// `Module.ml` (page.js sets it up before the game starts): the canvas, pictures, sounds.
mergeInto(LibraryManager.library, {
  ml_js_online: function () {
    return navigator.onLine === false ? 0 : 1;
  },

  ml_js_open_url: function (url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    if (w) w.opener = null;
  },

  ml_js_share: function (text, url) {
    var t = UTF8ToString(text), u = UTF8ToString(url);
    var data = {text: t};
    if (u) data.url = u;
    if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
      navigator.share(data).catch(function (e) {
        if (e && e.name !== 'AbortError') console.warn('mothlight: share failed: ' + e);
      });
      return 1;
    }
    var all = u ? (t ? t + '\n' + u : u) : t;
    var done = function (ok) { Module._ml_share_result(ok ? 1 : 0); Module.ml.wake(); };
    try {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(all).then(function () { done(true); },
                                                function () { done(false); });
        return 0;
      }
    } catch (e) {}
    done(false);
    return 0;
  },

  ml_js_storage_get: function (key, out) {
    var value;
    try {
      value = Module.ml.saves.get(UTF8ToString(key));
    } catch (e) {
      return 2;  /* refused */
    }
    if (value === null || value === undefined) return 1;  /* absent */
    var n = lengthBytesUTF8(value) + 1, p = _malloc(n);
    stringToUTF8(value, p, n);
    HEAP32[out >> 2] = p;
    return 0;
  },

  ml_js_storage_set: function (key, value) {
    try {
      return Module.ml.saves.set(UTF8ToString(key), UTF8ToString(value));
    } catch (e) {
      var full = e && (e.name === 'QuotaExceededError' || e.code === 22 ||
                       e.name === 'NS_ERROR_DOM_QUOTA_REACHED');
      return full ? 3 : 2;  /* full, refused */
    }
  },

  ml_js_storage_remove: function (key) {
    try {
      return Module.ml.saves.remove(UTF8ToString(key));
    } catch (e) {
      return 2;
    }
  },

  ml_js_sound_play: function (voice, clip, loop, volume) {
    Module.ml.playSound(voice, UTF8ToString(clip), loop !== 0, volume);
  },

  ml_js_sound_stop: function (voice) {
    Module.ml.stopSound(voice);
  },

  ml_js_begin: function (width, height) {
    Module.ml.begin(width, height);
  },

  ml_js_view: function (x, y, w, h, r, g, b, solid) {
    Module.ml.view(x, y, w, h, r, g, b, solid !== 0);
  },

  ml_js_view_end: function () {
    Module.ml.ctx.restore();
  },

  ml_js_image: function (name, cx, cy, w, h, angle, flipX, flipY, r, g, b, a) {
    return Module.ml.image(UTF8ToString(name), cx, cy, w, h, angle, flipX !== 0, flipY !== 0,
                           r, g, b, a);
  },

  ml_js_image_ready: function (name) {
    return Module.ml.imageReady(UTF8ToString(name)) ? 1 : 0;
  },

  ml_js_runtime_image: function (name, rgba, w, h) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice();
    Module.ml.runtimeImage(UTF8ToString(name), pixels, w, h);
  },

  ml_js_forget_image: function (name) {
    Module.ml.forgetImage(UTF8ToString(name));
  },

  ml_js_text: function (text, px, box, align, cx, cy, angle, r, g, b, a) {
    Module.ml.text(UTF8ToString(text), px, box, align, cx, cy, angle, r, g, b, a);
  },

  ml_js_notice: function (text) {
    Module.ml.notice(UTF8ToString(text));
  },

  ml_js_text_width: function (text, length) {
    return Module.ml.ctx.measureText(UTF8ToString(text, length)).width;
  },

  ml_js_end: function () {
    Module.ml.end();
  },

  ml_js_fetch: function (id, url, body, cap, picture, maxW, maxH) {
    Module.ml.fetch(id, UTF8ToString(url), body ? UTF8ToString(body) : null, cap, picture !== 0,
                    maxW, maxH);
  },

  ml_js_fetch_abort: function (id) {
    Module.ml.abortFetch(id);
  },
});
