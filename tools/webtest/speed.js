// The same undrawn run natively and in the browser, timed in one go:
//
//   node speed.js URL NATIVE_EXE WORK_DIR [FRAMES]
//
// 3,000 frames of "Main" by default, --no-draw with a fixed step and seed,
// best of three each. Natively the whole process is timed; in the browser
// the page's own figure, from the module being ready to the run's end (the
// download and compile of the module are left out, the scene load is in, as
// it is natively).
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const { chromium } = require('playwright-core');

const [base, nativeExe, work, framesArg] = process.argv.slice(2);
const frames = Number(framesArg || 3000);
const runs = 3;

function nativeSeconds() {
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const store = path.join(work, 'speed-native-' + i + '.db');
    const start = process.hrtime.bigint();
    execFileSync(nativeExe, ['--scene', 'Main', '--no-draw', '--dt', '0.02', '--seed', '1', '--frames', String(frames),
      '--store', store], { stdio: 'ignore' });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

async function browserSeconds() {
  const browser = await chromium.launch({ executablePath: process.env.FISHING_CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--disable-gpu', '--no-sandbox'] });
  let best = Infinity;
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(base + '/?scene=Main&nodraw&dt=0.02&seed=1&frames=' + frames);
      await page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 600000 });
      const exit = await page.evaluate(() => window.fishingExit);
      if (exit.status !== 0) throw new Error('the browser run ended with ' + JSON.stringify(exit));
      best = Math.min(best, exit.milliseconds / 1000);
      await context.close();
    }
  } finally {
    await browser.close();
  }
  return best;
}

(async () => {
  const n = nativeSeconds();
  const b = await browserSeconds();
  console.log(frames + ' undrawn frames of Main (best of ' + runs + '): native ' + n.toFixed(2) + ' s, browser ' +
    b.toFixed(2) + ' s, browser/native ' + (b / n).toFixed(2) + 'x');
})().catch((e) => { console.error(e); process.exit(1); });
