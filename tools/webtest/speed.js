// The browser build's speed against the native build's, in one go:
//
//   node speed.js URL NATIVE_EXE WORK_DIR [FRAMES] [DRAWN_FRAMES]
//
// Undrawn: FRAMES (3,000) frames of "Main", --no-draw with a fixed step and
// seed, best of three each. Natively the whole process is timed; in the
// browser the page's own figure, from the module being ready to the run's
// end (the download and compile of the module are left out, the scene load
// is in, as it is natively).
//
// Drawn: the scripted tour (DRAWN_FRAMES, 2,450 by default: the whole of
// it) at 390x844 from a fresh save, natively on llvmpipe (--headless, no
// picture written) and in headless Chromium on SwiftShader (the browser
// tests' launch flags, a 390x844 viewport at a pixel ratio of 1), frames per
// second over the same span as above. In the browser the page takes one
// frame per requestAnimationFrame, which headless Chromium calls at the
// display's rate (60 a second), so that figure is capped. The uncapped one
// hands the page's requestAnimationFrame callbacks over at once instead
// (through a message to the page itself) and calls the WebGL context's
// finish() after each, so every frame is drawn to the end before the next
// starts: that is what a frame costs, and the ratio is taken on it.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { launchArgs, chromiumPath } = require('./harness');
const { TOUR } = require('./pictures');

const [base, nativeExe, work, framesArg, drawnArg] = process.argv.slice(2);
const frames = Number(framesArg || 3000);
const drawnFrames = Number(drawnArg || 2450);
const runs = 3;
const SIZE = '390x844';
const root = path.resolve(__dirname, '..', '..');

function nativeSeconds(args, what) {
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const store = path.join(work, 'speed-native-' + what + '-' + i);
    fs.rmSync(store, { recursive: true, force: true });
    fs.mkdirSync(store, { recursive: true });
    const start = process.hrtime.bigint();
    execFileSync(nativeExe, [...args, '--store', path.join(store, 'save.db')], { cwd: root, stdio: 'ignore' });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

// Replaces the page's requestAnimationFrame before any of its scripts run:
// the callbacks asked for meanwhile run together as soon as the page is
// free, then the context finishes drawing.
function uncappedFrames() {
  const channel = new MessageChannel();
  let waiting = [];
  channel.port1.onmessage = () => {
    const now = performance.now();
    const callbacks = waiting;
    waiting = [];
    for (const f of callbacks) f(now);
    // GLctx: the current WebGL context of the page's module.
    if (typeof GLctx !== 'undefined' && GLctx) GLctx.finish();
  };
  let id = 0;
  window.requestAnimationFrame = (f) => {
    waiting.push(f);
    if (waiting.length === 1) channel.port2.postMessage(0);
    return ++id;
  };
}

async function browserSeconds(browser, query, contextOptions, initScript, count) {
  let best = Infinity;
  for (let i = 0; i < count; ++i) {
    const context = await browser.newContext(contextOptions || {});
    try {
      const page = await context.newPage();
      if (initScript) await page.addInitScript(initScript);
      await page.goto(base + '/' + query);
      await page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 900000 });
      const exit = await page.evaluate(() => window.fishingExit);
      if (exit.status !== 0) throw new Error('the browser run ' + query + ' ended with ' + JSON.stringify(exit));
      best = Math.min(best, exit.milliseconds / 1000);
    } finally {
      await context.close();
    }
  }
  return best;
}

(async () => {
  const undrawnArgs = ['--scene', 'Main', '--no-draw', '--dt', '0.02', '--seed', '1', '--frames', String(frames)];
  const drawnArgs = ['--headless', '--size', SIZE, '--scene', 'Main', '--input-script', TOUR, '--dt', '0.02',
    '--seed', '1', '--frames', String(drawnFrames)];
  const n = nativeSeconds(undrawnArgs, 'undrawn');
  const nd = nativeSeconds(drawnArgs, 'drawn');

  const browser = await chromium.launch({ executablePath: chromiumPath, args: launchArgs });
  let b, capped, uncapped;
  try {
    b = await browserSeconds(browser, '?scene=Main&nodraw&dt=0.02&seed=1&frames=' + frames, null, null, runs);
    const [w, h] = SIZE.split('x').map(Number);
    const view = { viewport: { width: w, height: h }, deviceScaleFactor: 1 };
    const tour = '?scene=Main&dt=0.02&seed=1&size=' + SIZE + '&input-script=/' + TOUR + '&frames=' + drawnFrames;
    capped = await browserSeconds(browser, tour, view, null, 1);
    uncapped = await browserSeconds(browser, tour, view, uncappedFrames, runs);
  } finally {
    await browser.close();
  }
  const fps = (s) => (drawnFrames / s).toFixed(1);
  console.log(frames + ' undrawn frames of Main (best of ' + runs + '): native ' + n.toFixed(2) + ' s, browser ' +
    b.toFixed(2) + ' s, browser/native ' + (b / n).toFixed(2) + 'x');
  console.log('the tour drawn at ' + SIZE + ', ' + drawnFrames + ' frames (best of ' + runs + '): native (llvmpipe) ' +
    fps(nd) + ' fps; browser (SwiftShader) ' + fps(uncapped) + ' fps uncapped, browser/native frame rate ' +
    (nd / uncapped).toFixed(2) + '; as the page runs, one frame per requestAnimationFrame (one run): ' +
    fps(capped) + ' fps');
})().catch((e) => { console.error(e); process.exit(1); });
