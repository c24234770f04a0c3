// The sound in the browser: the Web Audio context starts on the player's first
// tap, click or key and the game's sounds reach it; a hidden tab pauses the
// game and its sound and has the save in IndexedDB; the settings' switches
// silence music and effects.
//
// Everything the tests read in the page goes through the DevTools protocol's
// Runtime.evaluate without a user gesture: playwright's own evaluate counts as
// one, and would let the page start its sound before any tap.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { check, withBrowser, readSaveFromIndexedDb, chromiumPath, launchArgs } = require('./harness');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page of the game with its console watched, and a DevTools session on it.
async function openGame(context, url, initScript) {
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  const log = [];
  const errors = [];
  page.on('console', (m) => { log.push(m.text()); if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push('page error: ' + e));
  const cdp = await context.newCDPSession(page);
  const read = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  };
  const waitFor = async (expression, timeoutMs, what) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await read(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what + ' (' + expression + ')');
      await sleep(100);
    }
  };
  await page.goto(url);
  return { page, log, errors, read, waitFor };
}

// What the page and the game report, in one read.
const STATE = '({ audio: Object.assign({}, window.fishingAudio), now: performance.now(), ' +
  'frames: window.Module._fishing_game_frames ? window.Module._fishing_game_frames() : -1, ' +
  'time: window.Module._fishing_game_time ? window.Module._fishing_game_time() : -1 })';
const RUNNING = 'window.Module && window.Module.calledRun && window.Module._fishing_game_frames() > 30';

// The page hidden as the browser hides it: document.visibilityState and
// document.hidden read as a hidden tab's, then the visibilitychange event
// the browser fires. The page and SDL read exactly these, so the game sees
// what it sees in a background tab; only the browser itself goes on calling
// for frames, which makes "nothing moves" the harder claim.
const HIDE = '(() => {' +
  ' Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });' +
  ' Object.defineProperty(document, "hidden", { configurable: true, get: () => true });' +
  ' document.dispatchEvent(new Event("visibilitychange")); })()';
const HIDDEN_FROM_THE_START = 'Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });' +
  ' Object.defineProperty(document, "hidden", { configurable: true, get: () => true });';
const SHOW = '(() => { delete document.visibilityState; delete document.hidden;' +
  ' document.dispatchEvent(new Event("visibilitychange")); })()';

// Every file of the page's /save folder and of its copy in IndexedDB, as
// hex, so that the two can be compared.
const SAVE_FOLDERS = `(async () => {
  const FS = window.Module.FS;
  const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  const page = {};
  for (const name of FS.readdir('/save')) {
    if (name === '.' || name === '..') continue;
    page['/save/' + name] = hex(FS.readFile('/save/' + name));
  }
  const stored = await new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const out = {};
      const cursor = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { open.result.close(); resolve(out); return; }
        if (c.value.contents) out[c.key] = hex(c.value.contents);
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
  });
  return { page, stored };
})()`;

function sameFolders(f) {
  const a = Object.keys(f.page).sort(), b = Object.keys(f.stored).sort();
  return JSON.stringify(a) === JSON.stringify(b) && a.every((k) => f.page[k] === f.stored[k]);
}

module.exports = function (test, env) {
  const { base, work } = env;

  // The browser's own rule, not the tests' usual one that lets any page play.
  async function withDefaultAutoplay(dir, f, options) {
    const args = launchArgs.filter((a) => !a.startsWith('--autoplay-policy'));
    const context = await chromium.launchPersistentContext(dir,
      Object.assign({ executablePath: chromiumPath, args }, options || {}));
    try { return await f(context); } finally { await context.close(); }
  }

  // Each way a player first touches the page. A touch lets a page start
  // sound only at its end, and on the drawn canvas SDL takes the touch's
  // events, so the browser makes no mouse events or click of it: only the
  // page's own listener for a touch's end starts the sound there
  // (Emscripten's listens for a touch's start).
  const gestures = [
    { name: 'a click on the drawn canvas', query: '?scene=Main&seed=1', options: {},
      act: (page) => page.mouse.click(200, 400) },
    { name: 'a key', query: '?scene=Main&nodraw&seed=1', options: {},
      act: (page) => page.keyboard.press('Space') },
    { name: 'a tap on the drawn canvas of a touch screen', query: '?scene=Main&seed=1', options: { hasTouch: true },
      act: (page) => page.touchscreen.tap(200, 400) },
  ];
  for (const g of gestures) {
    test('the sound starts on ' + g.name + ', not before, and the music reaches it', async () => {
      await withDefaultAutoplay(path.join(work, 'profile-gesture-' + gestures.indexOf(g)), async (context) => {
        const r = await openGame(context, base + '/' + g.query);
        await r.waitFor(RUNNING + ' && window.fishingAudio.state !== "none"', 60000, 'the game running with its sound open');
        // The game plays its music from the start; give it a while to be
        // asked for.
        await sleep(1000);
        const before = await r.read(STATE);
        check(before.audio.state === 'suspended', 'before any gesture the context is ' + before.audio.state);
        check(before.audio.callbacks === 0 && before.audio.started === null,
          'sound was mixed before any gesture: ' + JSON.stringify(before.audio));
        check(before.frames > 30, 'the game did not run: ' + before.frames + ' frames');

        await g.act(r.page);
        const running = await r.waitFor('window.fishingAudio.state === "running" && Object.assign({}, window.fishingAudio)',
          10000, 'the context running after ' + g.name);
        check(running.started >= before.now, 'the context started before the gesture');
        // The background music fades in: SDL's buffers carry it.
        const heard = await r.waitFor('window.fishingAudio.heard > 5 && Object.assign({}, window.fishingAudio)',
          10000, 'the music in the mixed buffers');
        check(heard.peak > 0 && heard.peak <= 1, 'peak ' + heard.peak);
        check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
        if (gestures.indexOf(g) === 0) {
          const a = heard;
          console.log('    sound: ' + a.sampleRate + ' Hz, ' + a.bufferSize + ' frames a buffer (' +
            (1000 * a.bufferSize / a.sampleRate).toFixed(1) + ' ms), base latency ' + (1000 * a.baseLatency).toFixed(1) +
            ' ms, output latency ' + (1000 * a.outputLatency).toFixed(1) + ' ms');
          const warnings = r.log.filter((l) => /deprecated|AudioContext/.test(l));
          if (warnings.length) console.log('    console: ' + warnings.join(' | '));
        }
      }, g.options);
    });
  }

  test('a hidden tab pauses the game and its sound with the save in IndexedDB; shown, it goes on', async () => {
    await withBrowser(path.join(work, 'profile-hidden'), async (context) => {
      // Measured time, as a player's game runs: the pause must not come back
      // as one long frame.
      const r = await openGame(context, base + '/?scene=Main&nodraw&seed=1');
      await r.waitFor(RUNNING + ' && window.fishingAudio.state === "running" && window.fishingAudio.heard > 5', 60000,
        'the game running with its music heard');
      // Copies asked for from here on (the page's own IndexedDB copy).
      await r.read('(() => { const copy = window.Module.fishingSaveChanged; window.copiesAsked = 0;' +
        ' window.Module.fishingSaveChanged = function () { window.copiesAsked++; return copy.apply(this, arguments); }; })()');
      const atHide = await r.read('(() => { const before = window.copiesAsked; ' + HIDE +
        '; return Object.assign(' + STATE + ', { copies: window.copiesAsked - before }); })()');
      check(atHide.audio.paused, 'the game did not pause its sound');
      check(atHide.copies >= 1, 'hiding asked for no copy of the save');
      await r.waitFor('window.fishingAudio.state === "suspended"', 5000, 'the context suspended');
      const suspended = await r.read(STATE);

      await sleep(2000);
      const hidden = await r.read(STATE);
      check(hidden.frames === atHide.frames, 'frames went on while hidden: ' + atHide.frames + ' -> ' + hidden.frames);
      check(hidden.time === atHide.time, 'game time went on while hidden: ' + atHide.time + ' -> ' + hidden.time);
      check(hidden.audio.state === 'suspended', 'the context is ' + hidden.audio.state + ' while hidden');
      check(hidden.audio.callbacks === suspended.audio.callbacks, 'sound was mixed while hidden');
      // The game has not moved since it hid, so IndexedDB holding the
      // page's save files byte for byte is the save as it was at hiding.
      let folders;
      const end = Date.now() + 10000;
      do {
        folders = await r.read(SAVE_FOLDERS);
        if (sameFolders(folders)) break;
        await sleep(200);
      } while (Date.now() < end);
      check(sameFolders(folders), 'IndexedDB does not hold the save as it was at hiding: page ' +
        Object.keys(folders.page).join(',') + ', stored ' + Object.keys(folders.stored).join(','));
      check(folders.page['/save/save.db'] !== undefined, 'no save.db in the page');

      const shown = await r.read('(() => { ' + SHOW + '; return ' + STATE + '; })()');
      const after = await r.waitFor('(' + STATE + ').frames > ' + (shown.frames + 10) + ' && ' + STATE, 10000,
        'frames after the tab showed again');
      // Game time since showing is about the wall time since showing; the
      // two seconds hidden are not in it.
      const gained = after.time - shown.time;
      const wall = (after.now - shown.now) / 1000;
      check(gained <= wall + 0.5, 'the pause came back as game time: ' + gained.toFixed(2) + ' s gained in ' +
        wall.toFixed(2) + ' s');
      await r.waitFor('window.fishingAudio.state === "running" && window.fishingAudio.callbacks > ' +
        hidden.audio.callbacks, 5000, 'the sound going on');
      check(!(await r.read('window.fishingAudio.paused')), 'the sound is still paused');
      check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
    });
  });

  test('a page opened in a background tab waits, paused, until it is shown', async () => {
    await withBrowser(path.join(work, 'profile-opened-hidden'), async (context) => {
      const r = await openGame(context, base + '/?scene=Main&nodraw&dt=0.02&seed=1', HIDDEN_FROM_THE_START);
      await r.waitFor('window.Module && window.Module.calledRun && window.fishingAudio.state !== "none"', 60000,
        'the game started');
      await sleep(1500);
      const hidden = await r.read(STATE);
      check(hidden.frames === 0, hidden.frames + ' frames ran while the page was hidden');
      check(hidden.audio.paused, 'the sound is not paused while hidden');
      await r.read(SHOW);
      await r.waitFor('window.Module._fishing_game_frames() > 30', 10000, 'frames once shown');
      check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
    });
  });

  // The switches are saved keys; a save with them set, put where the page
  // keeps its save, is what a player who switched them off comes back to.
  // Music (the background loop, the island's ambience, footsteps, the boat's
  // engine) plays from the start; effects need play, so there the autopilot
  // plays up to its first sale, which rings the till, and on for a second.
  const switches = [
    { name: 'music and effects off: nothing is heard up to the autopilot\'s first sale', music: 1, sounds: 1,
      query: '?autoplay&nodraw&dt=0.02&seed=1', until: 'first sale', heard: false },
    { name: 'music off, effects on: the autopilot\'s effects are heard', music: 1, sounds: 0,
      query: '?autoplay&nodraw&dt=0.02&seed=1', until: 'first sale', heard: true },
    { name: 'effects off, music on: the music is heard', music: 0, sounds: 1,
      query: '?scene=Main&nodraw&seed=1', heard: true },
    { name: 'music off, idle: nothing is heard', music: 1, sounds: 0,
      query: '?scene=Main&nodraw&seed=1', heard: false },
  ];
  switches.forEach((s, i) => {
    test('the settings\' switches in the browser: ' + s.name, async () => {
      await withBrowser(path.join(work, 'profile-switches-' + i), async (context) => {
        const first = await openGame(context, base + '/?scene=Main&nodraw&dt=0.02&seed=1&frames=5');
        await first.waitFor('window.fishingExit', 60000, 'the first run to end');
        const dir = path.join(work, 'switches-' + i);
        const file = await readSaveFromIndexedDb(first.page, dir);
        execFileSync('python3', ['-c', 'import sqlite3,sys\n' +
          'c=sqlite3.connect(sys.argv[1])\n' +
          'c.execute("insert or replace into settings(key,kind,value) values(\'SettingsMusicOff\',\'int\',?)",(int(sys.argv[2]),))\n' +
          'c.execute("insert or replace into settings(key,kind,value) values(\'SettingsSoundsOff\',\'int\',?)",(int(sys.argv[3]),))\n' +
          'c.commit()\nc.close()\n', file, String(s.music), String(s.sounds)]);
        const bytes = Array.from(fs.readFileSync(file));
        // Written from a page of the same origin that runs no game: the
        // game's page copies its own save over IndexedDB when it goes away.
        await first.page.close();
        const blank = await openGame(context, base + '/no-game-here');
        await blank.read(`new Promise((resolve, reject) => {
          const open = indexedDB.open('/save');
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const t = open.result.transaction(['FILE_DATA'], 'readwrite');
            const store = t.objectStore('FILE_DATA');
            const get = store.get('/save/save.db');
            get.onsuccess = () => {
              const entry = get.result;
              entry.contents = new Uint8Array(${JSON.stringify(bytes)});
              entry.timestamp = new Date();
              store.put(entry, '/save/save.db');
            };
            t.oncomplete = () => { open.result.close(); resolve(true); };
            t.onerror = () => reject(t.error);
          };
        })`);
        await blank.page.close();

        const r = await openGame(context, base + '/' + s.query);
        await r.waitFor(RUNNING + ' && window.fishingAudio.state === "running"', 60000, 'the game running with its sound');
        check(r.log.some((l) => l.includes("settings store '/save/save.db' opened")), 'the save with the switches was not opened');
        if (s.until) {
          const end = Date.now() + 120000;
          while (!r.log.some((l) => l.includes(s.until))) {
            check(Date.now() < end, 'the autopilot did not reach its ' + s.until);
            await sleep(100);
          }
        }
        // A second or more of mixed buffers from here, with the game playing on.
        const start = await r.read(STATE);
        await r.waitFor('window.fishingAudio.callbacks > ' + (start.audio.callbacks + 50), 30000, '50 buffers mixed');
        const end = await r.read(STATE);
        check(end.time > start.time, 'the game did not play on: ' + start.time + ' -> ' + end.time + ' s');
        if (s.heard) {
          check(end.audio.heard > 0, 'nothing heard in ' + end.audio.callbacks + ' buffers');
        } else {
          check(end.audio.heard === 0, end.audio.heard + ' of ' + end.audio.callbacks + ' buffers carried sound');
        }
        check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
      });
    });
  });
};
