// The page's side of the browser build, run before the game's module starts:
// the runner options from the page's address, the log to the console, the
// save's folder on IndexedDB and who may write it, and the exit marker.
(function () {
  'use strict';
  var SAVE_DIR = '/save';
  var status = function (text) {
    var el = typeof document !== 'undefined' && document.getElementById('status');
    if (el) el.textContent = text;
  };
  var notice = function (text) {
    var el = typeof document !== 'undefined' && document.getElementById('notice');
    if (el) el.textContent = text;
  };

  // ?scene=Main&dt=0.02&seed=1&autoplay&frames=N&nodraw: each name is the
  // command line's option of that name ("nodraw" is --no-draw), a value its
  // value, a name alone a switch. The save is always the page's own.
  var aliases = { nodraw: 'no-draw' };
  var args = [];
  var params = new URLSearchParams(location.search);
  params.forEach(function (value, name) {
    if (name === 'store') return;
    args.push('--' + (aliases[name] || name));
    if (value !== '') args.push(value);
  });
  args.push('--store', SAVE_DIR + '/save.db');
  Module['arguments'] = args;
  Module['canvas'] = document.getElementById('canvas');

  // The log: errors and warnings as such, so that a test can watch for them.
  Module['print'] = function (line) { console.log(line); };
  Module['printErr'] = function (line) {
    if (/^error: /.test(line)) console.error(line);
    else if (/^warning: /.test(line)) console.warn(line);
    else console.log(line);
  };

  // One tab writes the save. A second tab of the same page plays on from the
  // saved state but writes nothing back (it says so), so two tabs never write
  // over each other. The Web Locks API decides; where a page has none (a plain
  // http host that is not this machine), a BroadcastChannel asks the others.
  var owner = false;
  function claimSave(done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('fishing-save', { ifAvailable: true }, function (lock) {
        owner = !!lock;
        done();
        // Held for the life of the page.
        return lock ? new Promise(function () {}) : undefined;
      });
      return;
    }
    if (typeof BroadcastChannel === 'undefined') { owner = true; done(); return; }
    var channel = new BroadcastChannel('fishing-save');
    var taken = false;
    channel.onmessage = function (e) {
      if (e.data === 'owner') taken = true;
      if (e.data === 'who' && owner) channel.postMessage('owner');
    };
    channel.postMessage('who');
    setTimeout(function () { owner = !taken; done(); }, 200);
  }

  // The copy to IndexedDB after a commit: asynchronous; asked for while one
  // runs, it runs again once that one ends, so the last state always lands.
  var flushing = false, again = false, idle = [];
  // IDBFS lists the folder when asked, but reads each file only once
  // IndexedDB has answered, frames later. By then the game has run on: a
  // close has checkpointed and deleted the -wal and -shm (the copy then
  // fails on a file that is gone), or a commit has grown the -wal past the
  // save.db it was listed with. So every copy takes the folder's bytes as they
  // were when it was asked for, and IDBFS stores those: a save, its -wal and
  // its -shm from the same moment.
  var taken = null;
  function takeFolder() {
    taken = {};
    IDBFS.getLocalSet(FS.lookupPath(SAVE_DIR).node.mount, function (err, local) {
      if (err) throw err;
      Object.keys(local.entries).forEach(function (path) {
        takeEntry(path, function (e, entry) {
          if (e) throw e;
          if (entry.contents) entry.contents = entry.contents.slice();  // not a view on the live file
          taken[path] = entry;
        });
      });
    });
  }
  var takeEntry = null;
  function loadTakenEntry(path, callback) {
    if (taken && Object.prototype.hasOwnProperty.call(taken, path)) return callback(null, taken[path]);
    return takeEntry(path, callback);
  }
  function flush() {
    if (!owner) return;
    if (flushing) { again = true; return; }
    flushing = true;
    try {
      takeFolder();
    } catch (e) {
      taken = null;
      flushing = false;
      console.error('error: the save was not copied to IndexedDB: ' + e);
      return;
    }
    FS.syncfs(false, function (err) {
      taken = null;
      flushing = false;
      if (err) console.error('error: the save was not copied to IndexedDB: ' + err);
      if (again) { again = false; flush(); return; }
      var waiting = idle; idle = [];
      waiting.forEach(function (f) { f(); });
    });
  }
  function whenFlushed(f) { if (flushing) idle.push(f); else f(); }
  Module['fishingSaveChanged'] = flush;
  Module['fishingSaveOwner'] = function () { return owner; };

  // The end of a run: the save copied first, then the marker a test reads.
  Module['fishingExit'] = function (code) {
    if (owner) flush();
    var ran = performance.now() - startedAt;
    whenFlushed(function () {
      window.fishingExit = { status: code, milliseconds: ran };
      document.title = 'Fishing Island (exit ' + code + ')';
      status('Run ended with status ' + code + '.');
    });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    takeEntry = IDBFS.loadLocalEntry;
    IDBFS.loadLocalEntry = loadTakenEntry;
    addRunDependency('fishing-save');
    claimSave(function () {
      if (!owner) {
        var text = 'The game is open in another tab: this tab plays on from the save but does not save.';
        console.warn('warning: ' + text);
        notice(text);
      }
      FS.syncfs(true, function (err) {
        if (err) console.error('error: the save could not be read from IndexedDB: ' + err);
        removeRunDependency('fishing-save');
      });
    });
  });
  var startedAt = 0;
  Module['onRuntimeInitialized'] = function () {
    startedAt = performance.now();
    status('Running.');
    // Hidden or going away: the game pauses with its sound, as in the
    // background natively, and the save is committed and copied at once.
    // Shown again (a page kept in the back-forward cache comes back through
    // pageshow): the game goes on. The game takes a repeat (pagehide after
    // visibilitychange) in its stride; the save is only copied again.
    var call = function (name) { if (Module[name]) Module[name](); };
    var hidden = function () { call('_fishing_page_hidden'); };
    var shown = function () { if (document.visibilityState === 'visible') call('_fishing_page_visible'); };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') hidden(); else shown();
    });
    window.addEventListener('pagehide', hidden);
    window.addEventListener('pageshow', function (e) { if (e.persisted) shown(); });
    // A page opened in a background tab starts hidden, with no event to say
    // so: the game, started by now, pauses until it is shown.
    Module['postRun'] = Module['postRun'] || [];
    Module['postRun'].push(function () { if (document.visibilityState === 'hidden') hidden(); });
  };
  Module['onAbort'] = function (what) {
    console.error('error: the game stopped: ' + what);
    window.fishingExit = { status: 1, aborted: String(what) };
  };
})();
