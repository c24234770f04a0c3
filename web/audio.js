// The page's sound: browsers let a page make sound only after the player's
// first tap, click or key, so the Web Audio context that SDL makes when the
// game opens its sound device starts suspended. This starts it on the first
// such event, suspends it while the game is paused (a hidden tab) and starts
// it again when the game goes on.
//
// What it knows is in window.fishingAudio for the page and its tests:
//   state        the context's state ('none' before the device opens, then
//                'suspended', 'running', 'closed')
//   started      performance.now() when it first ran, null before
//   callbacks    how many buffers SDL has filled
//   heard        how many of those held a sample other than silence
//   peak         the loudest sample of the last buffer (0..1)
//   paused       whether the game has paused its sound
//   sampleRate, bufferSize, baseLatency, outputLatency   what SDL and the
//                browser chose (seconds for the latencies)
(function () {
  'use strict';
  var report = {
    state: 'none', started: null, callbacks: 0, heard: 0, peak: 0, paused: false,
    sampleRate: 0, bufferSize: 0, baseLatency: 0, outputLatency: 0,
  };
  window.fishingAudio = report;

  var context = null;
  var paused = false;
  // The player has given the page a gesture, or the browser let the context
  // run without one: from then on the context may be started at any time.
  var mayRun = false;

  function complain(what) {
    return function (e) { console.warn('warning: the sound could not ' + what + ': ' + e); };
  }

  function update() {
    if (!context) return;
    report.state = context.state;
    report.paused = paused;
    if (context.state === 'running') {
      mayRun = true;
      if (report.started === null) report.started = performance.now();
      report.outputLatency = context.outputLatency || 0;
    }
  }

  // Brings the context to the state the game wants.
  function apply() {
    if (!context || context.state === 'closed') return;
    if (paused) {
      if (context.state === 'running') context.suspend().then(update, complain('pause'));
    } else if (mayRun && context.state !== 'running') {
      context.resume().then(update, complain('start'));
    }
  }

  // Not every event of a tap lets a page start sound (Chrome counts a touch's
  // end, not its start), so each is tried until the context runs.
  function gesture() {
    if (context && context.state === 'running') return;
    mayRun = true;
    apply();
  }
  ['pointerdown', 'pointerup', 'mousedown', 'touchend', 'keydown', 'click'].forEach(function (name) {
    document.addEventListener(name, gesture, true);
  });

  // SDL's device is open: its context and the script processor it fills.
  Module['fishingAudioOpened'] = function (gamePaused) {
    var sdl = Module['SDL2'];
    context = (sdl && sdl.audioContext) || null;
    if (!context) return;
    paused = !!gamePaused;
    context.addEventListener('statechange', update);
    report.sampleRate = context.sampleRate;
    report.baseLatency = context.baseLatency || 0;
    var node = sdl.audio && sdl.audio.scriptProcessorNode;
    if (node && node.onaudioprocess) {
      report.bufferSize = node.bufferSize;
      var fill = node.onaudioprocess;
      node.onaudioprocess = function (e) {
        fill.call(this, e);
        var out = e.outputBuffer, peak = 0;
        for (var c = 0; c < out.numberOfChannels; ++c) {
          var data = out.getChannelData(c);
          for (var i = 0; i < data.length; ++i) {
            var v = data[i] < 0 ? -data[i] : data[i];
            if (v > peak) peak = v;
          }
        }
        report.callbacks++;
        report.peak = peak;
        if (peak > 0) report.heard++;
      };
    }
    update();
    apply();
  };

  // The game paused its sound (the page hidden) or goes on.
  Module['fishingAudioPaused'] = function (gamePaused) {
    paused = !!gamePaused;
    report.paused = paused;
    apply();
  };
})();
