/* The page of the browser build: it owns the loop, the canvas and the browser's events, and
 * hands them to the game (build-web/mothlight.js, the WebAssembly module). docs/web.md says the
 * same at length.
 *
 * The page's contract with its tests:
 *   URL parameters  lang=ja|en      overrides the browser's language
 *                   server=URL      the escape-rank server (http:// or https://), like --server
 *                   clock=manual    the game advances only through mothlight.step(): frames of
 *                                   exactly 1/60 s; nothing is stepped on its own, and the
 *                                   canvas is drawn again only to complete a frame (a picture
 *                                   or a face arrived, the window changed size).
 *                   Without clock=manual the game runs on requestAnimationFrame in real time,
 *                   a frame whenever the game's frame driver says one is due or input came.
 *   window.mothlight
 *     ready         a Promise, resolved once the first title frame is on the canvas whole
 *     step(n)       manual clock: applies the input received since the last step, runs n frames,
 *                   then draws; gives a Promise resolved once that frame is on the canvas whole
 *                   (every picture of it loaded)
 *     frames()      frames run so far
 *     draws()       times the canvas was drawn to; a still view does not make it grow
 *     framesAsked() animation frames the page asked the browser for (none while nothing is due)
 *     readyAt()     when the first title frame was whole, in ms from the navigation's start
 *     build         the build's version (index.html's stamp; sw.js keeps that build offline)
 *     call(name, text) -> text   the game's bridge (web::RegisterBridge in web_platform.h)
 *   Pointer input is ordinary DOM pointer events on the canvas (mouse, touch, pen), in CSS
 *   pixels of the page; one finger taps at a time. A cancelled pointer is let go without a tap. Escape and the browser's back button are the
 *   back key.
 *     saved()       a Promise resolved once every save so far is durable in IndexedDB (true),
 *                   or one failed (false)
 *   Preferences: IndexedDB database "mothlight", object store "files", keys
 *   "mothlight/prefs.dat" (newest copy), "mothlight/prefs.bak" (the copy before), and set-aside
 *   copies "mothlight/prefs.dat.damaged-TIME-N" (".bak", "unreadable", "older" likewise).
 *   Values are the save file's bytes in base64. The same keys in localStorage (older builds)
 *   are moved over once.
 */
(function () {
  'use strict';

  var params = new URLSearchParams(window.location.search);
  // index.html chose the language (and set the title) before anything was drawn.
  var lang = document.documentElement.lang === 'ja' ? 'ja' : 'en';
  var build = {};
  try {
    build = JSON.parse(document.getElementById('mothlight-build').textContent) || {};
  } catch (e) {}
  var version = build.version || '';
  var names = build.names || {};
  // Every file is asked for with the build's version, so the service worker answers this
  // page from its own build and never from another one.
  function versioned(path) {
    return version ? path + '?v=' + version : path;
  }
  var server = params.get('server') || '';
  if (server && !/^https?:\/\//i.test(server)) {
    console.error('mothlight: server= needs an http:// or https:// address; using the built-in one');
    server = '';
  }
  var manual = params.get('clock') === 'manual';
  var FONT_JA = '"VL Gothic", "VL PGothic", sans-serif';
  var FONT_LATIN = '"VL PGothic", "VL Gothic", sans-serif';


  var canvas = document.getElementById('game');
  var ctx = canvas.getContext('2d', {alpha: false});

  var drawCount = 0;
  var started = false, stopped = false;
  var input = [];
  var wantDraw = true;
  var waiters = [];  // step() and ready promises waiting for a whole frame
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  // ---- pictures ----
  var images = new Map();  // name -> {state: 'loading'|'ready'|'failed', img}
  var tinted = new Map();

  function picture(name, done) {
    var e = images.get(name);
    if (e) return e;
    e = {state: 'loading', img: new Image(), wanted: !done};
    images.set(name, e);
    e.img.decoding = 'async';
    e.img.onload = function () {
      e.state = 'ready';
      if (e.wanted) wake();
      if (done) done();
    };
    e.img.onerror = function () {
      e.state = 'failed';
      console.error('mothlight: cannot load picture ' + name);
      if (e.wanted) wake();
      if (done) done();
    };
    e.img.src = versioned('content/' + name.split('/').map(encodeURIComponent).join('/'));
    return e;
  }

  // Once the title is up, the pictures the game says the player can open next (the shown
  // views', those one move away and what is outside the views: ml_pictures_wanted) are loaded
  // ahead in idle time, a few at a time, so that a view opened later shows whole at once; the
  // rest of the room waits until it comes near.
  var aheadOn = false, ahead = [], aheadLoading = 0, aheadAsked = false;
  function wantPictures() {
    if (!aheadOn || stopped) return;
    var text = Module.UTF8ToString(Module._ml_pictures_wanted());
    if (!text) return;
    ahead = text.split('\n').filter(function (name) { return name && !images.has(name); });
    loadAhead();
  }
  function loadAhead() {
    if (aheadAsked || !ahead.length) return;
    aheadAsked = true;
    var idle = window.requestIdleCallback || function (f) { return window.setTimeout(f, 1); };
    idle(function () {
      aheadAsked = false;
      while (aheadLoading < 6 && ahead.length) {
        var name = ahead.shift();
        if (images.has(name)) continue;
        ++aheadLoading;
        picture(name, function () {
          --aheadLoading;
          loadAhead();
        });
      }
    }, {timeout: 200});
  }

  // The picture multiplied by a colour, at the size it is drawn (canvas has no tint of its own).
  function tint(name, e, w, h, r, g, b) {
    var W = Math.max(1, Math.ceil(w)), H = Math.max(1, Math.ceil(h));
    var key = name + '|' + W + 'x' + H + '|' + r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3);
    var c = tinted.get(key);
    if (c) {
      tinted.delete(key);
      tinted.set(key, c);
      return c;
    }
    c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    var t = c.getContext('2d');
    t.drawImage(e.img, 0, 0, W, H);
    t.globalCompositeOperation = 'multiply';
    t.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    t.fillRect(0, 0, W, H);
    t.globalCompositeOperation = 'destination-in';
    t.drawImage(e.img, 0, 0, W, H);
    tinted.set(key, c);
    if (tinted.size > 48) tinted.delete(tinted.keys().next().value);
    return c;
  }

  // ---- text ----
  // The desktop's faces: Japanese text in VL Gothic, whose kana and kanji all take the same
  // square; any other text in the proportional VL PGothic.
  function isJapanese(cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
  }
  function faceFor(text) {
    for (var ch of text)
      if (isJapanese(ch.codePointAt(0))) return FONT_JA;
    return FONT_LATIN;
  }

  // The lines of a text drawn in the current font in a box maxWidth wide (0: no limit). The
  // engine breaks them by its own rules (line_break.h), measuring through the canvas, so lines
  // break as on the desktop.
  function wrap(text, maxWidth) {
    var n = Module.lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    Module.stringToUTF8(text, p, n);
    var lines = Module.UTF8ToString(Module._ml_break_lines(p, maxWidth)).split('\n');
    Module._free(p);
    return lines;
  }

  // Lines are as far apart as the deepest letters need, and never closer than the font's own
  // line spacing, as on the desktop.
  var metricsCache = new Map();
  function metrics(px) {
    var key = ctx.font;
    var m = metricsCache.get(key);
    if (m) return m;
    var t = ctx.measureText('Hg国');
    var asc = t.fontBoundingBoxAscent, desc = t.fontBoundingBoxDescent;
    if (!(asc > 0)) {
      asc = 0.86 * px;
      desc = 0.14 * px;
    }
    var deepest = ctx.measureText('gjpqyQ_)').actualBoundingBoxDescent || 0;
    m = {ascent: asc, skip: Math.max(Math.round(asc + desc), Math.ceil(asc + deepest) + 1)};
    metricsCache.set(key, m);
    return m;
  }

  function rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) +
           ',' + a + ')';
  }

  function drawBlock(text, px, box, align, cx, cy, angle, fill) {
    ctx.font = px + 'px ' + faceFor(text);
    var lines = wrap(text, box);
    var m = metrics(px);
    var widths = lines.map(function (l) { return ctx.measureText(l).width; });
    var w = Math.max(box, Math.max.apply(null, widths));
    var h = m.skip * lines.length;
    var left = (box > 0 || align === 1) ? cx - w / 2 : align === 0 ? cx : cx - w;
    var top = cy - h / 2;
    ctx.save();
    if (angle) {
      ctx.translate(cx, cy);
      ctx.rotate(-angle * Math.PI / 180);
      ctx.translate(-cx, -cy);
    }
    ctx.fillStyle = fill;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    lines.forEach(function (l, i) {
      var x = align === 0 ? left : align === 2 ? left + w - widths[i] : left + (w - widths[i]) / 2;
      ctx.fillText(l, x, top + i * m.skip + m.ascent);
    });
    ctx.restore();
    return {left: left, top: top, width: w, height: h};
  }

  // ---- sound ----
  // Web Audio, its context made for playback rather than for the least latency: bigger
  // buffers wake the browser's audio threads less often while the music plays (a still view
  // costs less), and an effect starts some 50 ms later, which this game does not feel. The
  // context runs only while a sound plays and the page is seen. A voice at volume 0 (the sound
  // switched off) is not played at all: nothing would be heard.
  var audio = null;
  var audioUnlocked = false;
  var buffers = new Map();  // clip -> Promise of an AudioBuffer
  var voices = new Map();   // voice -> what was asked and its source once it plays
  var soundsFetched = false;

  function unlockAudio() {
    if (audioUnlocked) return;
    if (!audio) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try {
        audio = new AC({latencyHint: 'playback'});
      } catch (e) {
        console.warn('mothlight: no Web Audio: ' + e);
        return;
      }
    }
    // Resumed within a tap, as browsers allow (once it has run, it may be resumed at any
    // time); suspended again at once if nothing plays.
    if (audio.state === 'suspended') {
      audio.resume().then(function () {
        audioUnlocked = true;
        settleAudio();
      });
    } else {
      audioUnlocked = true;
    }
    voices.forEach(function (v, voice) {
      if (!v.starting && !v.stopped && v.loop) startVoice(voice, v);
    });
    if (!soundsFetched) {
      // Every sound is fetched and decoded at once, so none comes late the first time.
      soundsFetched = true;
      try {
        var m = JSON.parse(new TextDecoder().decode(Module.FS.readFile('/content/web-manifest.json')));
        Object.keys(m.sounds || {}).forEach(clipBuffer);
      } catch (e) {
        console.warn('mothlight: the sound list could not be read: ' + e);
      }
    }
  }

  function startVoice(voice, v) {
    if (v.volume <= 0) return;
    v.starting = true;
    var asked = audio.currentTime;
    clipBuffer(v.clip).then(function (buffer) {
      // A sound that arrives late is played only if it is still wanted and not stale.
      if (v.stopped || (!v.loop && audio.currentTime - asked > 0.5)) return;
      var s = audio.createBufferSource();
      s.buffer = buffer;
      s.loop = v.loop;
      var gain = audio.createGain();
      gain.gain.value = v.volume;
      s.connect(gain).connect(audio.destination);
      s.onended = function () {
        if (voices.get(voice) === v) voices.delete(voice);
        --playing;
        settleAudio();
      };
      v.source = s;
      s.start();
      ++playing;
      settleAudio();
    }, function () {});
  }

  // The audio context runs only while a sound plays (and the page is seen): a silent page
  // leaves the phone's audio hardware asleep.
  var playing = 0;
  function settleAudio() {
    if (!audio) return;
    var wanted = playing > 0 && document.visibilityState !== 'hidden';
    if (wanted && audio.state === 'suspended') audio.resume();
    else if (!wanted && audio.state === 'running') audio.suspend();
  }

  function clipBuffer(clip) {
    var p = buffers.get(clip);
    if (!p) {
      p = fetch(versioned('content/' + clip.split('/').map(encodeURIComponent).join('/')))
        .then(function (r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        })
        .then(function (bytes) {
          return new Promise(function (resolve, reject) { audio.decodeAudioData(bytes, resolve, reject); });
        });
      // A game that has ended leaves the page, which cuts off the fetches still under way.
      p.catch(function (e) { if (!stopped) console.error('mothlight: cannot load sound ' + clip + ': ' + e); });
      buffers.set(clip, p);
    }
    return p;
  }

  // ---- fetch ----
  var fetches = new Map();  // id -> AbortController

  function report(id, status, bytes, width, height, error) {
    fetches.delete(id);
    var data = 0, n = 0, err = 0;
    if (bytes && bytes.length) {
      n = bytes.length;
      data = Module._malloc(n);
      Module.HEAPU8.set(bytes, data);
    }
    if (error) {
      var len = Module.lengthBytesUTF8(error) + 1;
      err = Module._malloc(len);
      Module.stringToUTF8(error, err, len);
    }
    Module._ml_fetch_done(id, status, data, n, width, height, err);
    if (data) Module._free(data);
    if (err) Module._free(err);
    // The game takes the reply on its next frame.
    wakeLoop();
  }

  async function readCapped(response, cap, controller) {
    var reader = response.body.getReader();
    var parts = [], total = 0;
    for (;;) {
      var r = await reader.read();
      if (r.done) break;
      total += r.value.length;
      if (total > cap) {
        controller.abort();
        return null;
      }
      parts.push(r.value);
    }
    var out = new Uint8Array(total), at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }

  async function decodePicture(bytes, maxW, maxH) {
    var bitmap = await createImageBitmap(new Blob([bytes]));
    try {
      if (bitmap.width > maxW || bitmap.height > maxH)
        return {error: 'picture of ' + bitmap.width + 'x' + bitmap.height +
                       ' pixels is larger than ' + maxW + 'x' + maxH};
      var c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      var t = c.getContext('2d');
      t.drawImage(bitmap, 0, 0);
      var d = t.getImageData(0, 0, bitmap.width, bitmap.height);
      return {width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(d.data.buffer)};
    } finally {
      bitmap.close();
    }
  }

  async function startFetch(id, url, body, cap, isPicture, maxW, maxH) {
    var controller = new AbortController();
    fetches.set(id, controller);
    var init = {signal: controller.signal, redirect: 'follow', credentials: 'omit'};
    if (body !== null) {
      init.method = 'POST';
      init.headers = {'Content-Type': 'application/x-www-form-urlencoded'};
      init.body = body;
    }
    var response;
    try {
      response = await fetch(url, init);
    } catch (e) {
      if (fetches.has(id)) report(id, 0, null, 0, 0, 'no connection (' + (e && e.message || e) + ')');
      return;
    }
    try {
      var bytes = await readCapped(response, cap, controller);
      if (!fetches.has(id)) return;
      if (bytes === null) {
        report(id, 0, null, 0, 0, 'reply larger than ' + cap + ' bytes');
        return;
      }
      if (!isPicture || !response.ok) {
        report(id, response.status, bytes, 0, 0, '');
        return;
      }
      var pic;
      try {
        pic = await decodePicture(bytes, maxW, maxH);
      } catch (e) {
        pic = {error: 'not a picture the browser can decode'};
      }
      if (!fetches.has(id)) return;
      if (pic.error) report(id, response.status, null, -1, -1, pic.error);
      else report(id, response.status, pic.rgba, pic.width, pic.height, '');
    } catch (e) {
      if (fetches.has(id)) report(id, 0, null, 0, 0, 'the reply broke off (' + (e && e.message || e) + ')');
    }
  }

  // ---- what the game's C++ side calls (library.js) ----
  var ml = {
    ctx: ctx,
    begin: function (w, h) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, w, h);
    },
    view: function (x, y, w, h, r, g, b, solid) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      if (solid) {
        ctx.fillStyle = rgba(r, g, b, 1);
        ctx.fillRect(x, y, w, h);
      }
      ctx.translate(x, y);
    },
    image: function (name, cx, cy, w, h, angle, flipX, flipY, r, g, b, a) {
      var e = picture(name);
      if (e.state === 'loading') {
        e.wanted = true;
        return 0;
      }
      ctx.save();
      ctx.translate(cx, cy);
      if (angle) ctx.rotate(-angle * Math.PI / 180);
      if (flipX || flipY) ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
      if (e.state === 'failed') {
        ctx.fillStyle = '#f0f';
        ctx.fillRect(-w / 2, -h / 2, w, h);
        ctx.restore();
        return -1;
      }
      ctx.globalAlpha = Math.min(1, a);
      var plain = r > 0.999 && g > 0.999 && b > 0.999;
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(plain ? e.img : tint(name, e, w, h, r, g, b), -w / 2, -h / 2, w, h);
      ctx.restore();
      return 1;
    },
    imageReady: function (name) {
      var e = picture(name);
      if (e.state !== 'loading') return true;
      e.wanted = true;
      return false;
    },
    runtimeImage: function (name, pixels, w, h) {
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      c.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
      images.set(name, {state: 'ready', img: c});
    },
    forgetImage: function (name) {
      images.delete(name);
    },
    text: function (text, px, box, align, cx, cy, angle, r, g, b, a) {
      needFace(text);
      drawBlock(text, px, box, align, cx, cy, angle, rgba(r, g, b, Math.min(1, a)));
    },
    notice: function (text) {
      needFace(text);
      var w = canvas.width, h = canvas.height;
      var px = Math.max(12, Math.floor(h / 40)), pad = Math.floor(px / 2);
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.font = px + 'px ' + faceFor(text);
      var lines = wrap(text, Math.floor(w * 8 / 10));
      var m = metrics(px);
      var tw = Math.max.apply(null, lines.map(function (l) { return ctx.measureText(l).width; }));
      var th = m.skip * lines.length;
      ctx.fillStyle = 'rgba(20,20,28,' + (220 / 255) + ')';
      ctx.fillRect((w - tw) / 2 - pad, h * 0.85 - th / 2 - pad, tw + 2 * pad, th + 2 * pad);
      ctx.restore();
      drawBlock(text, px, Math.floor(w * 8 / 10), 1, w / 2, h * 0.85, 0, '#fff');
    },
    end: function () {
      drawCount++;
    },
    playSound: function (voice, clip, loop, volume) {
      // Before the first tap the browser allows no sound: a looping one (the music) waits for
      // it, a short one is skipped. Right after the tap the context may still be resuming;
      // what is started then plays as soon as it runs.
      var v = {source: null, stopped: false, clip: clip, loop: loop, volume: volume};
      voices.set(voice, v);
      if (!audio || volume <= 0) {
        if (!loop) voices.delete(voice);
        return;
      }
      startVoice(voice, v);
    },
    stopSound: function (voice) {
      var v = voices.get(voice);
      if (!v) return;
      v.stopped = true;
      if (v.source) {
        try { v.source.stop(); } catch (e) {}
      }
      voices.delete(voice);
    },
    fetch: function (id, url, body, cap, isPicture, maxW, maxH) {
      startFetch(id, url, body, cap, isPicture, maxW, maxH);
    },
    abortFetch: function (id) {
      var c = fetches.get(id);
      fetches.delete(id);
      if (c) c.abort();
    },
    wake: wake,
  };

  // ---- the canvas's size ----
  // The canvas is the safe area of the window (index.html); its backing store follows it in
  // device pixels, told by a ResizeObserver rather than looked up every frame.
  function fitCanvas() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (started) Module._ml_resize(w, h);
      // A new size clears the canvas: the frame is drawn again at once (not stepped).
      wake(true);
    }
  }

  // ---- drawing and the loop ----
  // Settles the waiters once a frame is on the canvas whole (`r` is what the game drew: 0
  // nothing new, 1 whole, 2 a picture of it still loading; a frame drawn in a stand-in face
  // until its own arrives is not whole either).
  function settle(r) {
    if (r === 1 && faceMissing) r = 2;
    faceMissing = false;
    if (r !== 2 && waiters.length) {
      var done = waiters;
      waiters = [];
      done.forEach(function (f) { f(); });
    }
    return r;
  }

  // Draws without stepping if anything changed (or `force`).
  function draw(force) {
    return settle(Module._ml_draw(force ? 1 : 0));
  }

  // A picture arrived or a notice changed: the frame is drawn again, without stepping the game.
  // `repaint`: draw even if the game shows the same (a face arrived that texts are drawn in).
  var wakePending = false, repaintPending = false;
  function wake(repaint) {
    wantDraw = true;
    if (repaint === true) repaintPending = true;
    if (!started || stopped) return;
    if (!manual) {
      wakeLoop();
      return;
    }
    if (wakePending) return;
    wakePending = true;
    Promise.resolve().then(function () {
      wakePending = false;
      if (!stopped && wantDraw) {
        wantDraw = false;
        draw(repaintPending);
        repaintPending = false;
      }
    });
  }

  // Hands the input received so far to the game, which takes it in at its next frame.
  var POINTER = {down: 0, move: 1, up: 2};
  function applyInput() {
    var events = input;
    input = [];
    events.forEach(function (e) {
      if (e.kind === 'back') Module._ml_back();
      else Module._ml_pointer(POINTER[e.kind], e.at ? 1 : 0, e.x || 0, e.y || 0);
    });
  }

  // One frame of the game's frame driver: input in, the world stepped, and with `drawIt` the
  // frame drawn when it changed (always, with `force`). False when the game stopped.
  function frame(dt, drawIt, force) {
    faceMissing = false;
    var r = Module._ml_frame(dt, drawIt ? 1 : 0, force ? 1 : 0);
    if (r === 1) quit();
    else if (r === 2) fail('the game stopped: a scene could not be loaded (see the console)');
    return r === 0;
  }

  // The real-time loop asks for an animation frame only while something can change the
  // picture: otherwise it sleeps until the frame driver's next due time, or until input, a
  // resize, a picture or a web reply arrives, or the page is seen again.
  var MAX_STEP_S = 0.1;
  var last = 0, lastDue = 0, rafId = 0, timer = 0, timerAt = 0;
  var framesAsked = 0;  // animation frames asked for, for the tests of a still page

  function askFrame() {
    if (rafId) return;
    ++framesAsked;
    rafId = window.requestAnimationFrame(tick);
  }

  // The next frame `seconds` from now (at most 1/60: the next animation frame; Infinity: none
  // until an event wakes the loop).
  function scheduleIn(seconds) {
    if (stopped || manual || !started) return;
    if (!(seconds > 1 / 60)) {
      if (timer) window.clearTimeout(timer);
      timer = 0;
      askFrame();
      return;
    }
    if (rafId || !isFinite(seconds)) return;
    var at = performance.now() + seconds * 1000;
    if (timer && timerAt <= at) return;
    if (timer) window.clearTimeout(timer);
    timerAt = at;
    // Woken a little early, so that the frame itself lands on the display's refresh.
    timer = window.setTimeout(function () {
      timer = 0;
      askFrame();
    }, Math.max(0, seconds * 1000 - 8));
  }

  function wakeLoop() {
    scheduleIn(0);
  }

  function tick(now) {
    rafId = 0;
    if (stopped) return;
    // After a sleep the game is stepped by the time slept, up to the wait the driver asked
    // for, so that wait ends on time even when input came first; a long hold-up (a hidden
    // tab) is not caught up on.
    var cap = isFinite(lastDue) ? Math.max(MAX_STEP_S, lastDue + MAX_STEP_S) : MAX_STEP_S;
    var dt = last ? Math.min(Math.max((now - last) / 1000, 0), cap) : 1 / 60;
    last = now;
    applyInput();
    var force = wantDraw || repaintPending;
    wantDraw = false;
    repaintPending = false;
    if (!frame(dt, true, force)) return;
    settle(Module._ml_drawn());
    wantPictures();
    lastDue = Module._ml_next_due();
    scheduleIn(lastDue);
  }

  function step(n) {
    if (!started) return ready.then(function () { return step(n); });
    if (stopped) return Promise.resolve();
    fitCanvas();
    applyInput();
    n = n | 0;
    for (var i = 0; i < n - 1; ++i)
      if (!frame(1 / 60, false, false)) return Promise.resolve();
    var force = wantDraw || repaintPending;
    wantDraw = false;
    repaintPending = false;
    return new Promise(function (resolve) {
      waiters.push(resolve);
      if (n < 1) {
        draw(force);
      } else if (frame(1 / 60, true, force)) {
        settle(Module._ml_drawn());
        wantPictures();
      } else {
        waiters = waiters.filter(function (f) { return f !== resolve; });
        resolve();
      }
    });
  }

  function flush() {
    if (started && !stopped) Module._ml_flush();
  }

  function hideLoading() {
    document.getElementById('loading').hidden = true;
  }

  function fail(text) {
    stopped = true;
    hideLoading();
    canvas.style.visibility = 'hidden';
    var p = document.getElementById('status');
    p.textContent = text;
    p.hidden = false;
    console.error('mothlight: ' + text);
  }

  // The game's own closed screen, where there is no page to go back to: never a dead end,
  // its button starts the game again.
  function showClosed() {
    var closed = document.getElementById('closed');
    closed.querySelector('.name').textContent = names[lang] || document.title;
    document.getElementById('closed-text').textContent =
      lang === 'ja' ? 'ゲームを終了しました。' : 'The game has ended.';
    var again = document.getElementById('closed-again');
    again.textContent = lang === 'ja' ? 'もう一度あそぶ' : 'Play again';
    again.onclick = function () { window.location.reload(); };
    canvas.style.visibility = 'hidden';
    closed.hidden = false;
    again.focus();
  }

  // The title screen's back key ends the game: it is saved, and the browser goes back to the
  // page before the game's where there is one; otherwise the closed screen shows.
  function quit() {
    flush();
    stopped = true;
    if (history.state && history.state.previous) {
      window.history.go(-2);
      // Shown only if the page is still here (or comes back, as the browser's forward button
      // brings it).
      window.setTimeout(showClosed, 1000);
    } else {
      showClosed();
    }
  }

  // ---- events ----
  var activePointer = null;
  function pixel(e) {
    var rect = canvas.getBoundingClientRect();
    return {x: (e.clientX - rect.left) * canvas.width / Math.max(1, rect.width),
            y: (e.clientY - rect.top) * canvas.height / Math.max(1, rect.height)};
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    unlockAudio();
    if (activePointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    var p = pixel(e);
    input.push({kind: 'down', at: true, x: p.x, y: p.y});
    wakeLoop();
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId !== activePointer) return;
    var p = pixel(e);
    input.push({kind: 'move', at: true, x: p.x, y: p.y});
    wakeLoop();
  });
  canvas.addEventListener('pointerup', function (e) {
    e.preventDefault();
    if (e.pointerId !== activePointer) return;
    // A touch counts as the player's gesture only once it is lifted.
    unlockAudio();
    activePointer = null;
    var p = pixel(e);
    input.push({kind: 'up', at: true, x: p.x, y: p.y});
    wakeLoop();
  });
  canvas.addEventListener('pointercancel', function (e) {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    input.push({kind: 'up', at: false});
    wakeLoop();
  });
  ['touchstart', 'touchmove', 'touchend', 'dblclick', 'contextmenu', 'gesturestart'].forEach(
    function (type) {
      canvas.addEventListener(type, function (e) { e.preventDefault(); }, {passive: false});
    });
  window.addEventListener('keyup', function (e) {
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      input.push({kind: 'back'});
      wakeLoop();
    }
  });
  // The back button: a guard entry is kept on top of the page's two history entries, so going
  // back reaches the game as its back key instead of leaving the page. Both entries remember
  // whether a page came before the game's; a reload finds them as they were.
  var here = window.history.state;
  if (!here || !here.mothlight) {
    var previous = window.history.length > 1;
    window.history.replaceState({mothlight: 'base', previous: previous}, '');
    window.history.pushState({mothlight: 'guard', previous: previous}, '');
  } else if (here.mothlight === 'base') {
    window.history.pushState({mothlight: 'guard', previous: here.previous}, '');
  }
  window.addEventListener('popstate', function () {
    if (stopped) return;
    input.push({kind: 'back'});
    var base = window.history.state || {};
    window.history.pushState({mothlight: 'guard', previous: !!base.previous}, '');
    wake();
    wakeLoop();
  });
  // A page the browser kept and brings back after the game ended shows the closed screen.
  window.addEventListener('pageshow', function (e) {
    if (e.persisted && stopped && !document.getElementById('status').textContent) showClosed();
  });
  if (window.ResizeObserver) {
    new ResizeObserver(fitCanvas).observe(canvas);
  } else {
    window.addEventListener('resize', fitCanvas);
  }
  // A new screen density changes no CSS size: it is watched on its own.
  (function watchDensity() {
    if (!window.matchMedia) return;
    var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var again = function () {
      fitCanvas();
      watchDensity();
    };
    if (q.addEventListener) q.addEventListener('change', again, {once: true});
  })();
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (hidden) flush();
    // A hidden page is silent (the loop stops with requestAnimationFrame, the music would not).
    settleAudio();
    if (!hidden) wakeLoop();
  });
  window.addEventListener('pagehide', flush);

  // ---- loading ----
  // The loading screen's bar counts the bytes of what the first frame needs.
  var sizes = build.sizes || {};
  var FACES = {
    latin: {family: 'VL PGothic', file: 'fonts/VL-PGothic-Regular.woff2'},
    ja: {family: 'VL Gothic', file: 'fonts/VL-Gothic-Regular.woff2'},
  };
  var firstFiles = ['mothlight.wasm', 'mothlight.data', 'mothlight.js', FACES.latin.file];
  if (lang === 'ja') firstFiles.push(FACES.ja.file);
  var got = {};
  var loadingFill = document.getElementById('loading-fill');
  var loadingBox = document.getElementById('loading');
  function fetched(file, bytes) {
    if (!(file in sizes)) return;
    got[file] = Math.min(sizes[file], bytes);
    var have = 0, total = 0;
    firstFiles.forEach(function (f) {
      total += sizes[f] || 0;
      have += got[f] || 0;
    });
    var share = total ? Math.round(100 * have / total) : 0;
    loadingFill.style.width = share + '%';
    loadingBox.setAttribute('aria-valuenow', String(share));
  }

  // The faces the first frame needs are loaded before it: both for Japanese, only the Latin
  // one for English, whose Japanese face comes when a text needs it (its frame is drawn again
  // then).
  function loadFace(f) {
    if (!f.loading) {
      f.loading = new FontFace(f.family, 'url(' + versioned(f.file) + ')').load().then(
        function (face) {
          document.fonts.add(face);
          f.ready = true;
          fetched(f.file, sizes[f.file] || 0);
        },
        function (e) {
          f.ready = true;  // texts stay in the stand-in face rather than wait for ever
          console.error('mothlight: the font ' + f.file + ' could not be loaded: ' + e);
        });
    }
    return f.loading;
  }
  var faceMissing = false;
  function needFace(text) {
    if (FACES.ja.ready || faceFor(text) !== FONT_JA) return;
    faceMissing = true;
    if (!FACES.ja.loading) {
      loadFace(FACES.ja).then(function () {
        metricsCache.clear();
        wake(true);
      });
    }
  }
  var fontLoaded = lang === 'ja' ? Promise.all([loadFace(FACES.latin), loadFace(FACES.ja)])
                                 : loadFace(FACES.latin);
  var runtimeReady;
  var runtime = new Promise(function (resolve) { runtimeReady = resolve; });

  // The module is fetched at once, beside the faces and the script, and compiled while it
  // downloads; its bytes move the bar.
  var wasmResponse = window.fetch ? fetch(versioned('mothlight.wasm'), {credentials: 'same-origin'}) : null;
  function counted(response, file) {
    if (!response.body || !window.TransformStream) return response;
    var n = 0;
    var body = response.body.pipeThrough(new TransformStream({
      transform: function (chunk, out) {
        n += chunk.length;
        fetched(file, n);
        out.enqueue(chunk);
      },
    }));
    return new Response(body, {headers: {'Content-Type': 'application/wasm'}});
  }
  function instantiateWasm(imports, receive) {
    wasmResponse.then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var r = counted(response, 'mothlight.wasm');
      return WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(r, imports)
        : r.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (result) {
      receive(result.instance, result.module);
    }, function (e) {
      fail((lang === 'ja' ? 'ゲームを読み込めませんでした: ' : 'The game could not be loaded: ') + e);
    });
    return {};
  }

  // ---- saves ----
  // The preference files live in IndexedDB, read whole into `files` before the game starts;
  // the game reads and writes that copy at once, and every write made in one run of the page's
  // code (a save: its file, its rename) goes to the database in one transaction with strict
  // durability, committed to disk before it completes. saved() resolves once every write so
  // far has completed: that is when a save is acknowledged. localStorage is read once, to move
  // the saves of older builds over; without IndexedDB it is used as before.
  var saves = {
    files: new Map(),
    db: null,
    queue: [],        // writes not yet handed to a transaction: [key, value or null]
    running: 0,       // transactions not yet complete
    failed: 0,        // the code of a failed transaction, given to the game's next write
    idle: [],         // saved() promises waiting for every write to complete
    local: false,     // no IndexedDB: localStorage, as older builds had it
  };
  var SAVES_DB = 'mothlight', SAVES_STORE = 'files', MIGRATED = 'mothlight/.migrated-from-localStorage';
  function savesSettled() {
    if (saves.running > 0 || saves.queue.length > 0) return;
    var ok = saves.failed === 0;
    saves.idle.splice(0).forEach(function (resolve) { resolve(ok); });
  }
  function savesCommit() {
    var writes = saves.queue.splice(0);
    if (!writes.length) return;
    var tx;
    try {
      tx = saves.db.transaction(SAVES_STORE, 'readwrite', {durability: 'strict'});
      var store = tx.objectStore(SAVES_STORE);
      writes.forEach(function (w) {
        if (w[1] === null) store.delete(w[0]);
        else store.put(w[1], w[0]);
      });
    } catch (e) {
      savesFailed(e);
      savesSettled();
      return;
    }
    ++saves.running;
    tx.oncomplete = function () {
      --saves.running;
      savesSettled();
    };
    tx.onabort = function () {
      --saves.running;
      savesFailed(tx.error);
      savesSettled();
    };
  }
  function savesFailed(e) {
    var full = e && e.name === 'QuotaExceededError';
    saves.failed = full ? 3 : 2;
    console.error('mothlight: a save did not reach the browser\'s storage: ' + (e && (e.name + ' ' + e.message)));
  }
  function savesWrite(key, value) {
    if (saves.local) {
      if (value === null) window.localStorage.removeItem(key);
      else window.localStorage.setItem(key, value);
      return;
    }
    if (value === null) saves.files.delete(key);
    else saves.files.set(key, value);
    if (!saves.queue.length) Promise.resolve().then(savesCommit);
    saves.queue.push([key, value]);
  }
  ml.saves = {
    // 0 with the value, 1 absent, 2 refused (as the game's storage calls answer).
    get: function (key) {
      if (saves.local) return window.localStorage.getItem(key);
      return saves.files.has(key) ? saves.files.get(key) : null;
    },
    // 0, or the code of the last failed transaction (3 full, 2 refused), once: the game then
    // counts its save as failed and writes the whole state again.
    set: function (key, value) {
      var code = saves.failed;
      saves.failed = 0;
      savesWrite(key, value);
      return code;
    },
    remove: function (key) {
      savesWrite(key, null);
      return 0;
    },
  };
  function openSaves() {
    return new Promise(function (resolve) {
      var local = function (why) {
        console.warn('mothlight: saves kept in localStorage: ' + why);
        saves.local = true;
        resolve();
      };
      var request;
      try {
        request = window.indexedDB.open(SAVES_DB, 1);
      } catch (e) {
        local(e);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(SAVES_STORE); };
      request.onerror = function () { local(request.error); };
      request.onsuccess = function () {
        saves.db = request.result;
        var tx = saves.db.transaction(SAVES_STORE, 'readonly');
        var store = tx.objectStore(SAVES_STORE);
        var keys = store.getAllKeys(), values = store.getAll();
        tx.oncomplete = function () {
          keys.result.forEach(function (k, i) { saves.files.set(k, values.result[i]); });
          if (saves.files.has(MIGRATED)) {
            resolve();
            return;
          }
          // Once: the saves of a build that kept them in localStorage.
          try {
            for (var i = 0; i < window.localStorage.length; ++i) {
              var k = window.localStorage.key(i);
              if (k.indexOf('mothlight/') === 0 && !saves.files.has(k))
                savesWrite(k, window.localStorage.getItem(k));
            }
          } catch (e) {
            console.warn('mothlight: the saves of localStorage could not be read: ' + e);
          }
          savesWrite(MIGRATED, String(Date.now()));
          savesCommit();
          waitSaved().then(function () { resolve(); });
        };
        tx.onabort = function () { local(tx.error); };
      };
    });
  }
  function waitSaved() {
    return new Promise(function (resolve) {
      saves.idle.push(resolve);
      savesSettled();
    });
  }

  function start() {
    fitCanvas();
    var l = Module.lengthBytesUTF8(server) + 1, s = Module._malloc(l);
    Module.stringToUTF8(server, s, l);
    var la = Module._malloc(4);
    Module.stringToUTF8(lang, la, 4);
    var code = Module._ml_start(la, s, canvas.width, canvas.height);
    Module._free(s);
    Module._free(la);
    if (code !== 0) {
      fail('the game could not start (see the console)');
      return;
    }
    started = true;
    waiters.push(function () {
      // The canvas replaces the loading screen at the first whole title frame.
      readyAt = performance.now();
      hideLoading();
      resolveReady();
      aheadOn = true;
      wantPictures();
      keepOffline();
    });
    wantDraw = false;
    draw(true);
    if (!manual) askFrame();
  }
  var readyAt = 0;

  // After the first visit the build plays without a network (sw.js). The worker is asked for
  // only once the title is up, so that it takes nothing from the first frame's bytes.
  function keepOffline() {
    if (!version || !navigator.serviceWorker || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('mothlight: the game will not be kept for playing offline: ' + e);
    });
  }

  window.Module = {
    ml: ml,
    canvas: canvas,
    print: function (t) { console.log(t); },
    // The engine's log, by its level.
    printErr: function (t) {
      if (t.startsWith('[error]')) console.error(t);
      else if (t.startsWith('[warning]')) console.warn(t);
      else console.log(t);
    },
    locateFile: function (path, prefix) { return (prefix || '') + versioned(path); },
    instantiateWasm: wasmResponse ? instantiateWasm : undefined,
    // The data package's download, as the toolchain reports it.
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && +m[2] > 0) fetched('mothlight.data', (sizes['mothlight.data'] || 0) * Math.min(1, m[1] / m[2]));
    },
    onRuntimeInitialized: function () {
      fetched('mothlight.data', sizes['mothlight.data'] || 0);
      runtimeReady();
    },
    onAbort: function (what) {
      fail((lang === 'ja' ? 'ゲームが止まりました: ' : 'The game stopped: ') + what);
    },
  };
  if (typeof WebAssembly !== 'object') {
    fail(lang === 'ja' ? 'このブラウザでは遊べません（WebAssembly がありません）。'
                       : 'This browser cannot run the game (it has no WebAssembly).');
  } else {
    var script = document.createElement('script');
    script.src = versioned('mothlight.js');
    script.async = true;
    script.onload = function () { fetched('mothlight.js', sizes['mothlight.js'] || 0); };
    script.onerror = function () {
      fail(lang === 'ja' ? 'ゲームを読み込めませんでした（mothlight.js）。ネットワークを確かめて、読み込み直してください。'
                         : 'mothlight.js could not be loaded. Check the network and reload the page.');
    };
    document.body.appendChild(script);
  }

  // One game per browser profile at a time, as one per data folder on the desktop: two tabs
  // would write over each other's saves. A second tab waits for the first to close, and says so.
  var soleTab = new Promise(function (resolve) {
    if (!navigator.locks || !navigator.locks.request) {
      resolve();
      return;
    }
    var waiting = window.setTimeout(function () {
      var p = document.getElementById('status');
      p.textContent = lang === 'ja'
        ? 'このゲームは別のタブで開いています。そちらを閉じると、ここで続きが始まります。'
        : 'The game is open in another tab. Close that tab and the game goes on here.';
      p.hidden = false;
    }, 1500);
    navigator.locks.request('mothlight-game', function () {
      window.clearTimeout(waiting);
      document.getElementById('status').hidden = true;
      resolve();
      return new Promise(function () {});  // held for the page's life
    }).catch(function (e) {
      console.warn('mothlight: no tab lock: ' + e);
      resolve();
    });
  });
  // The saves are read only once this tab holds the game.
  Promise.all([runtime, fontLoaded, soleTab.then(openSaves)]).then(start);

  window.mothlight = {
    ready: ready,
    step: step,
    frames: function () { return started ? Module._ml_frames() : 0; },
    draws: function () { return drawCount; },
    // Animation frames the page asked for so far, and when its first title frame was whole
    // (milliseconds from the navigation's start; 0 before).
    framesAsked: function () { return framesAsked; },
    readyAt: function () { return readyAt; },
    build: version,
    // Resolves once every save so far is in the browser's storage for good (true), or one of
    // them failed (false).
    saved: waitSaved,
    // A new game on the saved data in this page, as the desktop replay's restart makes one:
    // resolves once its first title frame is drawn.
    restart: function () {
      if (!started || stopped) throw new Error('mothlight is not running');
      var code = Module._ml_restart();
      if (code === 2) {
        fail('the game could not start (see the console)');
        throw new Error('mothlight: the restarted game could not start');
      }
      if (code === 1) console.error('mothlight: the preferences could not be saved before the restart');
      return new Promise(function (resolve) {
        waiters.push(resolve);
        draw(true);
      });
    },
    call: function (name, text) {
      if (!started) throw new Error('mothlight is not running yet');
      var n = Module.lengthBytesUTF8(name) + 1, t = Module.lengthBytesUTF8(text) + 1;
      var pn = Module._malloc(n), pt = Module._malloc(t);
      Module.stringToUTF8(name, pn, n);
      Module.stringToUTF8(text, pt, t);
      var reply = Module.UTF8ToString(Module._ml_call(pn, pt));
      Module._free(pn);
      Module._free(pt);
      return reply;
    },
  };
})();
