// The page around the game: its canvas, touch and mouse, the back key, and
// the loading display until the game runs.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('progress');
  var running = false;

  // ---- the canvas's size --------------------------------------------------
  // A portrait viewport is filled edge to edge. A landscape one (a desktop
  // window, a turned tablet) gets a centred upright column as wide as a
  // tablet's 3:4: the widest shape the HUD is laid out for, so the game keeps
  // its phone layout instead of stretching across the screen.
  var WIDEST = 3 / 4;
  // ?size=WxH (the runner's --size) fixes the drawing buffer at W x H pixels,
  // whatever the viewport and pixel ratio, shown as large as fits: pictures
  // of a given size come out the same on every screen.
  var fixed = /^(\d+)x(\d+)$/.exec(new URLSearchParams(location.search).get('size') || '');
  // The pixel ratio drawn at: the device's, unless the frame rate has shown
  // it costs too much (see the frame-rate watch below); never below 1.
  var cap = Infinity;
  var page = window.fishingPage = { ratio: 1, fps: null, stepsDown: [] };
  // Where the UI lies now (platform/ui/WidgetReport.h); null until the game runs.
  page.widgets = function () { return running ? JSON.parse(UTF8ToString(Module['_fishing_widget_report']())) : null; };

  function sizeCanvas() {
    var vw = Math.max(1, Math.floor(window.innerWidth));
    var vh = Math.max(1, Math.floor(window.innerHeight));
    var ratio = Math.max(1, Math.min(window.devicePixelRatio || 1, cap));
    var cssW, cssH, bufW, bufH;
    if (fixed) {
      bufW = +fixed[1];
      bufH = +fixed[2];
      var scale = Math.min(vw / bufW, vh / bufH);
      cssW = Math.floor(bufW * scale);
      cssH = Math.floor(bufH * scale);
    } else {
      cssW = vw <= vh ? vw : Math.min(vw, Math.floor(vh * WIDEST));
      cssH = vh;
      bufW = Math.round(cssW * ratio);
      bufH = Math.round(cssH * ratio);
    }
    page.ratio = fixed ? bufW / cssW : ratio;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    // Setting a canvas's size clears it, even to the same size.
    if (canvas.width !== bufW) canvas.width = bufW;
    if (canvas.height !== bufH) canvas.height = bufH;
  }
  Module['fishingSizeCanvas'] = sizeCanvas;
  window.addEventListener('resize', sizeCanvas);
  window.addEventListener('orientationchange', sizeCanvas);
  sizeCanvas();

  // ---- the frame-rate watch ---------------------------------------------------
  // The browser drives one game frame per display frame, so counting
  // requestAnimationFrame callbacks over a second measures the game's frame
  // rate. After three whole seconds in a row under 30 frames a second, the
  // pixel ratio steps down by a half (3 -> 2.5 -> ... -> 1, never below 1):
  // fewer pixels to fill each frame. It never steps back up (a step costs a
  // visible jolt; a phone that was too slow once stays so). Left out: the
  // first three seconds of the game (content and shaders still settling in),
  // a second after each step (the new size settles), and any stretch the
  // page was hidden (no frames come then at all).
  var MIN_FPS = 30, SLOW_SECONDS = 3, STEP = 0.5;
  var windowStart = null, frames = 0, slow = 0, settle = 3;
  // Hidden, the page gets no frames; the window it was counting is void.
  document.addEventListener('visibilitychange', function () { windowStart = null; });
  function watch(now) {
    requestAnimationFrame(watch);
    if (!running || document.visibilityState !== 'visible') { windowStart = null; return; }
    if (windowStart === null) { windowStart = now; frames = 0; return; }
    frames++;
    var elapsed = now - windowStart;
    if (elapsed < 1000) return;
    var fps = frames * 1000 / elapsed;
    windowStart = now;
    frames = 0;
    page.fps = fps;
    if (settle > 0) { settle--; return; }
    slow = fps < MIN_FPS ? slow + 1 : 0;
    if (slow < SLOW_SECONDS || page.ratio <= 1 || fixed) return;
    var from = page.ratio;
    cap = Math.max(1, from - STEP);
    sizeCanvas();
    page.stepsDown.push({ from: from, to: page.ratio, fps: Math.round(fps * 10) / 10 });
    console.log('page: ' + fps.toFixed(1) + ' frames a second at pixel ratio ' + from + ', now drawing at ' + page.ratio);
    slow = 0;
    settle = 1;
  }
  requestAnimationFrame(watch);

  // ---- touch and mouse ----------------------------------------------------------
  // Pointer events cover both. One pointer at a time, as a phone game is
  // played with one thumb: a second finger while the first is down is
  // ignored (it neither steers nor taps). The pointer is captured, so a drag
  // that leaves the canvas still belongs to it until it lets go.
  var active = null;
  function send(kind, e) {
    var r = canvas.getBoundingClientRect();
    if (!running || !r.width || !r.height) return;
    Module['_fishing_pointer'](kind, e.pointerId, (e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height);
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    if (active !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    active = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* already gone */ }
    send(0, e);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId === active) { e.preventDefault(); send(1, e); }
  });
  function end(e) {
    if (e.pointerId !== active) return;
    active = null;
    send(2, e);
  }
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  canvas.addEventListener('lostpointercapture', end);

  // No scrolling, zooming, selecting or context menus while playing: the
  // style sheet's touch-action and user-select stop most; these are the
  // gestures that get through it on some browsers.
  var stop = function (e) { e.preventDefault(); };
  ['touchstart', 'touchmove', 'touchend'].forEach(function (type) {
    document.addEventListener(type, stop, { passive: false });
  });
  ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart', 'dragstart'].forEach(function (type) {
    document.addEventListener(type, stop);
  });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- the back key ----------------------------------------------------------------
  // The browser's back is the phone's back key: the page keeps one history
  // entry of its own on top of where it was opened, a back leaves it
  // (popstate), the game gets the key, and the entry goes back on. Escape
  // is the back key as well (SDL reports it too when it has the keyboard;
  // both land in the same frame, one press). Browsers let their back button
  // pass over an entry a page pushed before anyone touched it, until the
  // first touch or key: before that, back leaves the page, as it should.
  function back() { if (running) Module['_fishing_back_key'](); }
  function armBack() {
    if (!(history.state && history.state.fishingTop)) history.pushState({ fishingTop: true }, '');
  }
  window.addEventListener('popstate', function () { back(); armBack(); });
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && !e.repeat) { e.preventDefault(); back(); }
  });

  // ---- loading ------------------------------------------------------------------------
  // The content's download reports its bytes through setStatus; after it,
  // the run dependencies left (the content unpacked, the save read back)
  // count down. The display gives way to the canvas once the game runs.
  var most = 0, downloaded = false;
  var say = function (text) { document.getElementById('status').textContent = text; };
  Module['setStatus'] = function (text) {
    var m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (running || !m || !(+m[2] > 0)) return;
    bar.max = 1;
    bar.value = +m[1] / +m[2];
    downloaded = +m[1] >= +m[2];
    say('Loading… ' + Math.floor(100 * m[1] / m[2]) + '%');
  };
  Module['monitorRunDependencies'] = function (left) {
    most = Math.max(most, left);
    if (running || !downloaded || left <= 0) return;
    bar.value = (most - left) / most;
    say('Preparing… ' + Math.floor(100 * (most - left) / most) + '%');
  };
  var started = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (started) started();
    running = true;
    sizeCanvas();
    armBack();
    canvas.hidden = false;
    loading.hidden = true;
  };
})();
