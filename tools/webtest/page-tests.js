// The page as a phone sees it: touch steers and taps, one finger at a
// time; the HUD fits every phone and tablet shape; the browser's back and
// Escape are the back key.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, withBrowser, readSaveFromIndexedDb, readSave } = require('./harness');

// What the running game reports of its UI (platform/ui/WidgetReport.h).
const widgets = (page) => page.evaluate(() => window.fishingPage.widgets());
const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
const describe = (r) => (r.name || 'area') + ' (' + [r.x, r.y, r.w, r.h].map(Math.round).join(', ') + ')';

// Waits until the game shows this scene with its HUD laid out for the
// canvas as it is now; returns the report.
async function sceneShown(page, scene, widget) {
  await page.waitForFunction(([scene, widget]) => {
    const r = window.fishingPage && window.fishingPage.widgets();
    const c = document.getElementById('canvas');
    return r && r.scene === scene && r.width === c.width && r.height === c.height &&
      r.widgets.some((w) => w.name === widget);
  }, [scene, widget], { timeout: 60000 });
  return widgets(page);
}

// Fingers through the browser's own touch input (as a touch screen
// delivers them): points in CSS pixels of the page, each {x, y, id}. The
// tests number their fingers from 11, apart from the pointer ids the
// browser gives them (from 2): were SDL's touch handling still on the canvas,
// its fingers would then never pass for the page's in the game's input.
async function touchScreen(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    start: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    end: (points) => send('touchEnd', points),
  };
}

// Drawing-buffer pixels of the report to CSS pixels of the page.
async function toPage(page, p) {
  return page.evaluate(({ x, y }) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + x * r.width / c.width, y: r.top + y * r.height / c.height };
  }, p);
}

module.exports = function (test, env) {
  const { base, work } = env;
  const phone = (width, height, scale) => ({ viewport: { width, height }, deviceScaleFactor: scale || 1,
    hasTouch: true, isMobile: true });

  // The page while the game loads and once it runs: its loading display
  // (what the content's download and the start-up report) gives way to the
  // canvas; the title and the icon are the app's own.
  test('page: the loading display gives way to the canvas; the title and icon are the app\'s', async () => {
    await withBrowser(path.join(work, 'profile-loading'), async (context) => {
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.statusTexts = [];
        document.addEventListener('DOMContentLoaded', () => {
          const el = document.getElementById('status');
          new MutationObserver(() => window.statusTexts.push(el.textContent)).observe(el, { childList: true, subtree: true, characterData: true });
        });
      });
      // The content is held back until the loading display has been seen.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await page.route('**/fishing.data', async (route) => { await held; await route.continue(); });
      await page.goto(base + '/?scene=Main&dt=0.02&seed=1');
      const shown = () => page.evaluate(() => ({
        loading: !document.getElementById('loading').hidden && document.getElementById('loading').offsetHeight > 0,
        canvas: document.getElementById('canvas').offsetHeight > 0,
      }));
      const before = await shown();
      check(before.loading && !before.canvas, 'while loading: ' + JSON.stringify(before));
      release();
      await sceneShown(page, 'Main', 'SettingsButton');
      const after = await shown();
      check(!after.loading && after.canvas, 'once running: ' + JSON.stringify(after));
      const texts = await page.evaluate(() => window.statusTexts);
      check(texts.some((t) => /^Loading… \d+%$/.test(t)), 'no download progress shown: ' + JSON.stringify(texts));
      check(await page.title() === 'Fishing Island', 'title ' + await page.title());
      const icon = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=icon]');
        const reply = await fetch(link.href);
        return { type: link.type, status: reply.status, bytes: Array.from(new Uint8Array(await reply.arrayBuffer())) };
      });
      const own = fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'sprites', 'app_icon.png'));
      check(icon.status === 200 && Buffer.from(icon.bytes).equals(own), 'the page icon is not the window icon: ' +
        JSON.stringify({ type: icon.type, status: icon.status, bytes: icon.bytes.length }));
    }, phone(390, 844));
  });

  // From the start of the main scene the path leads north onto the pier,
  // where the boat is moored: held forward, the character boards it after
  // about 5 s of play. The save proves where the character went. A second
  // finger on the gear meanwhile must neither open the settings nor upset
  // the walk; a single tap on the same spot does open them.
  test('page: a drag held upward on the lower screen walks onto the pier; a second finger changes nothing', async () => {
    await withBrowser(path.join(work, 'profile-touch'), async (context) => {
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      // 360 frames of 0.02 s: 7.2 s of play, the walk (about 5 s) and time to spare.
      await page.goto(base + '/?scene=Main&dt=0.02&seed=1&frames=360');
      const hud = await sceneShown(page, 'Main', 'SettingsButton');
      const stick = hud.joysticks[0];
      check(stick, 'no joystick in ' + JSON.stringify(hud));
      const gear = await toPage(page, centre(hud.widgets.find((w) => w.name === 'SettingsButton')));
      const from = await toPage(page, { x: stick.x + stick.w / 2, y: stick.y + stick.h * 0.7 });
      const to = { x: from.x, y: from.y - 80 };
      const touch = await touchScreen(context, page);
      const first = { x: from.x, y: from.y, id: 11 };
      await touch.start([first]);
      for (let i = 1; i <= 4; i++) await touch.move([{ x: to.x, y: from.y - 20 * i, id: 11 }]);
      const held = { x: to.x, y: to.y, id: 11 };
      await page.waitForTimeout(300);
      const second = { x: gear.x, y: gear.y, id: 12 };
      await touch.start([held, second]);
      await page.waitForTimeout(100);
      await touch.end([second]);  // the fingers that lift
      await page.waitForTimeout(300);
      const during = await widgets(page);
      check(!during.widgets.some((w) => w.name === 'SettingsPanel'), 'the second finger opened the settings');
      await page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 120000 });
      await touch.end([held]);
      const exit = await page.evaluate(() => window.fishingExit);
      check(exit.status === 0, 'exit status ' + JSON.stringify(exit));
      check(errors.length === 0, 'console errors:\n' + errors.join('\n'));
      const save = readSave(await readSaveFromIndexedDb(page, path.join(work, 'touch-save')));
      const value = (k) => (save[k] ? save[k][1] : undefined);
      const [x, z] = [value('ChracterPosV3X'), value('ChracterPosV3Z')];
      // It starts at z 2; the pier's boarding is at z 25..27.
      check(z > 20 && z < 27.5 && Math.abs(x) < 2, 'the character was saved at x ' + x + ', z ' + z + ', not on the pier');
      check(value('PlayerMode') === 1, 'the character did not board the boat: PlayerMode ' + value('PlayerMode'));
    }, phone(390, 844));
  });

  // The other way round: a finger held on the gear, then a second one
  // dragged on the lower screen. The game alone would let the stick take the
  // second finger (it is free); the page gives it nothing, so the character
  // stays where it starts, and the first finger's tap still opens the
  // settings when it lifts.
  test('page: while a finger is on the gear a second one does not steer; the tap then opens the settings', async () => {
    await withBrowser(path.join(work, 'profile-tap'), async (context) => {
      const page = await context.newPage();
      await page.goto(base + '/?scene=Main&dt=0.02&seed=1&frames=200');
      const hud = await sceneShown(page, 'Main', 'SettingsButton');
      const stick = hud.joysticks[0];
      const gear = await toPage(page, centre(hud.widgets.find((w) => w.name === 'SettingsButton')));
      const from = await toPage(page, { x: stick.x + stick.w / 2, y: stick.y + stick.h * 0.7 });
      const touch = await touchScreen(context, page);
      const first = { x: gear.x, y: gear.y, id: 11 };
      await touch.start([first]);
      await touch.start([first, { x: from.x, y: from.y, id: 12 }]);
      for (let i = 1; i <= 4; i++) await touch.move([first, { x: from.x, y: from.y - 20 * i, id: 12 }]);
      await page.waitForTimeout(1500);
      const held = await widgets(page);
      check(!held.widgets.some((w) => w.name === 'JoystickRing'), 'the second finger took the stick');
      await touch.end([first]);
      await sceneShown(page, 'Main', 'SettingsPanel');
      await page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 120000 });
      await touch.end([{ x: from.x, y: from.y - 80, id: 12 }]);
      const save = readSave(await readSaveFromIndexedDb(page, path.join(work, 'tap-save')));
      const z = save.ChracterPosV3Z && save.ChracterPosV3Z[1];
      check(Math.abs(z - 2) < 0.5, 'the character walked to z ' + z + ' (it starts at z 2)');
    }, phone(390, 844));
  });

  // The game's own check (tests/ui/HudLayoutTest.cpp) lays the HUD out
  // in-process; here it is the real page at real viewport sizes, one page
  // turned through them (as a phone is rotated or a window resized), and the
  // canvas must follow each.
  const shapes = [
    { width: 360, height: 640 }, { width: 390, height: 844 }, { width: 412, height: 915 },
    { width: 768, height: 1024 },
    // Landscape: a centred upright column of the tablet's 3:4.
    { width: 1024, height: 768, column: 576 },
  ];
  // The game's HUD and, after the back key, the start screen. A widget
  // that fills the whole canvas is a backdrop: everything lies over it.
  const screens = [
    { scene: 'Main', widgets: ['SettingsButton', 'CoinCounter', 'UpgradesPanel', 'BoatsButton'] },
    { scene: 'Start', widgets: ['Title', 'Logo', 'Play', 'SettingsButton'] },
  ];
  test('page: the HUD keeps its widgets apart and inside the canvas on every phone and tablet shape', async () => {
    await withBrowser(path.join(work, 'profile-layout'), async (context) => {
      const page = await context.newPage();
      await page.goto(base + '/?scene=Main&dt=0.02&seed=1');
      for (const screen of screens) {
        await sceneShown(page, screen.scene, screen.widgets[0]);
        for (const shape of shapes) {
          const name = screen.scene + ' at ' + shape.width + 'x' + shape.height;
          await page.setViewportSize({ width: shape.width, height: shape.height });
          // The page follows a resize at once; the game lays its UI out anew
          // on the next frame.
          await page.waitForFunction((w) => document.getElementById('canvas').width === w, shape.column || shape.width,
            { timeout: 5000 }).catch(() => {});
          const hud = await sceneShown(page, screen.scene, screen.widgets[0]);
          const box = await page.evaluate(() => {
            const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect();
            return { x: r.left, y: r.top, w: r.width, h: r.height, bufferW: c.width, bufferH: c.height };
          });
          const wide = shape.column || shape.width;
          check(box.w === wide && box.h === shape.height && box.x === (shape.width - wide) / 2 && box.y === 0,
            name + ': the canvas lies at ' + JSON.stringify(box));
          check(box.bufferW === wide && box.bufferH === shape.height,
            name + ': drawing buffer ' + box.bufferW + 'x' + box.bufferH);
          const names = hud.widgets.map((w) => w.name);
          for (const expected of screen.widgets)
            check(names.includes(expected), name + ': no ' + expected + ' among ' + names.join(', '));
          const e = 0.5;  // the float layout's slack, as natively
          for (const w of hud.widgets)
            check(w.x >= -e && w.y >= -e && w.x + w.w <= hud.width + e && w.y + w.h <= hud.height + e,
              name + ': ' + describe(w) + ' leaves the canvas');
          const backdrop = (w) => Math.abs(w.x) <= e && Math.abs(w.y) <= e && Math.abs(w.w - hud.width) <= e &&
            Math.abs(w.h - hud.height) <= e;
          const all = hud.widgets.filter((w) => !backdrop(w))
            .concat(hud.joysticks.map((j) => Object.assign({ name: 'joystick area' }, j)));
          for (let i = 0; i < all.length; i++)
            for (let j = i + 1; j < all.length; j++) {
              const a = all[i], b = all[j];
              const overlap = a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
              check(!overlap, name + ': ' + describe(a) + ' covers ' + describe(b));
            }
        }
        await page.keyboard.press('Escape');  // in the game: back to the start screen
      }
    }, phone(360, 640));
  });

  test('page: the canvas is drawn at the device pixel ratio, or at ?size when given', async () => {
    await withBrowser(path.join(work, 'profile-ratio'), async (context) => {
      const seen = async (query) => {
        const page = await context.newPage();
        await page.goto(base + '/?scene=Main&dt=0.02&seed=1' + query);
        const hud = await sceneShown(page, 'Main', 'SettingsButton');
        const out = await page.evaluate(() => {
          const c = document.getElementById('canvas');
          const r = c.getBoundingClientRect();
          return { x: r.left, y: r.top, w: r.width, h: r.height, bufferW: c.width, bufferH: c.height,
            ratio: window.fishingPage.ratio, steps: window.fishingPage.stepsDown };
        });
        check(hud.width === out.bufferW && hud.height === out.bufferH,
          query + ': the UI is laid out for ' + hud.width + 'x' + hud.height);
        await page.close();
        return out;
      };
      const dpr = await seen('');
      check(dpr.w === 390 && dpr.h === 844, 'the canvas is ' + dpr.w + 'x' + dpr.h + ' on the page');
      // A slow machine may already have stepped the ratio down; it says so.
      check(dpr.ratio === 2 || dpr.steps.length > 0, 'drawing at ' + dpr.ratio + ' without stepping down');
      check(dpr.bufferW === Math.round(390 * dpr.ratio) && dpr.bufferH === Math.round(844 * dpr.ratio),
        'the drawing buffer is ' + dpr.bufferW + 'x' + dpr.bufferH + ' at ratio ' + dpr.ratio);
      // The runner's --size: that many pixels, shown as large as fits, centred.
      const sized = await seen('&size=540x960');
      check(sized.bufferW === 540 && sized.bufferH === 960, '?size=540x960 draws ' + sized.bufferW + 'x' + sized.bufferH);
      check(sized.w === 390 && Math.abs(sized.h - 960 * 390 / 540) < 1 && Math.abs(sized.y - (844 - sized.h) / 2) < 1,
        '?size=540x960 lies at ' + JSON.stringify(sized));
    }, phone(390, 844, 2));
  });

  // The frame-rate watch, on a clock of the test's: every display frame
  // is said to take `frameMs`. Just under 30 frames a second the ratio
  // steps down by halves to 1 and stays there; just over, it never moves. Only the timestamps
  // handed to requestAnimationFrame's callbacks are made up (the game's own
  // loop runs on as ever).
  for (const { fps, steps } of [{ fps: 29, steps: [[2, 1.5], [1.5, 1]] }, { fps: 31, steps: [] }]) {
    test('page: at ' + fps + ' frames a second the pixel ratio ' + (steps.length ? 'steps down to 1' : 'stays'), async () => {
      await withBrowser(path.join(work, 'profile-watch-' + fps), async (context) => {
        const page = await context.newPage();
        await page.addInitScript((frameMs) => {
          const real = window.requestAnimationFrame.bind(window);
          let lastReal = null, made = 0;
          window.fakeSeconds = () => made / 1000;
          window.requestAnimationFrame = (f) => real((t) => {
            if (t !== lastReal) { lastReal = t; made += frameMs; }
            f(made);
          });
        }, 1000 / fps);
        await page.goto(base + '/?scene=Main&dt=0.02&seed=1');
        await sceneShown(page, 'Main', 'SettingsButton');
        // Three seconds settling in, three slow ones, a step; one settling,
        // three slow, the last step (10 s); then time for one more.
        await page.waitForFunction(() => window.fakeSeconds() > 16, null, { timeout: 120000 });
        const seen = await page.evaluate(() => ({ steps: window.fishingPage.stepsDown.map((s) => [s.from, s.to]),
          ratio: window.fishingPage.ratio, bufferW: document.getElementById('canvas').width }));
        check(JSON.stringify(seen.steps) === JSON.stringify(steps), 'steps ' + JSON.stringify(seen.steps));
        const ratio = steps.length ? 1 : 2;
        check(seen.ratio === ratio && seen.bufferW === 180 * ratio, 'drawing at ' + seen.ratio + ', ' + seen.bufferW + ' across');
      }, phone(180, 320, 2));
    });
  }

  // In the game the back key leaves for the start screen (QuitDemo); there
  // PLAY, tapped, brings the game back. Escape, then the browser's back,
  // each act as the key; the page stays where it is.
  test('page: Escape and the browser back button are the back key', async () => {
    await withBrowser(path.join(work, 'profile-back'), async (context) => {
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      const address = base + '/?scene=Main&dt=0.02&seed=1';
      await page.goto(address);
      await sceneShown(page, 'Main', 'SettingsButton');
      await page.keyboard.press('Escape');
      let start = await sceneShown(page, 'Start', 'Play');
      for (let round = 0; round < 2; round++) {
        const play = await toPage(page, centre(start.widgets.find((w) => w.name === 'Play')));
        await page.touchscreen.tap(play.x, play.y);
        await sceneShown(page, 'Main', 'SettingsButton');
        await page.goBack();
        start = await sceneShown(page, 'Start', 'Play');
        check(page.url() === address, 'the back button left the page for ' + page.url());
      }
      check(errors.length === 0, 'console errors:\n' + errors.join('\n'));
    }, phone(390, 844));
  });
};
