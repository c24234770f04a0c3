// The pictures for reviewing the browser build, made again by
// tools/web-pictures:
//
//   node review.js URL NATIVE_EXE WORK_DIR
//
// docs/review/web_<frame>.png: native GL 4.3 | browser | differing pixels;
// docs/review/web_<frame>_es.png: native OpenGL ES 3.0 | browser | differing
// pixels, made only when the two native levels draw the frame apart (the
// same tolerance as the picture tests), with the shares printed;
// docs/web/tour.png: the page itself in Chromium, the whole page at a
// 540x960 view (the canvas's size on the page), on the island during the
// tour, as playwright's page screenshot takes it.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { launchArgs, chromiumPath } = require('./harness');
const { FRAMES, TOUR, drawNative, drawInBrowser, compare, writeSideBySide } = require('./pictures');

const [base, nativeExe, work] = process.argv.slice(2);
const root = path.resolve(__dirname, '..', '..');
const CHANNEL = 8;  // as in picture-tests.js

// The tests' frames, and one more: ashore on the south pier 30 s into the
// tour, the island and its shadows in view.
const frames = Object.assign({}, FRAMES, { island_tour: { scene: 'Main', 'input-script': TOUR, frames: 1500 } });

// Holds the game's frame loop after `frames` frames, so that the page can be
// pictured with that frame on its canvas (the canvas goes blank when the run
// ends). Runs in the page before its scripts.
function holdAfter(frames) {
  const own = window.requestAnimationFrame.bind(window);
  let count = 0;
  window.fishingHeld = false;
  window.requestAnimationFrame = (f) => {
    if (f.name === 'Browser_mainLoop_runner' && ++count > frames) {
      window.fishingHeld = true;
      return 0;
    }
    return own(f);
  };
}

(async () => {
  const review = path.join(root, 'docs', 'review');
  for (const [name, frame] of Object.entries(frames)) {
    const gl = drawNative(nativeExe, frame, 'gl', path.join(work, name + '-gl.png'));
    const es = drawNative(nativeExe, frame, 'es', path.join(work, name + '-es.png'));
    const web = (await drawInBrowser(base, frame, path.join(work, 'profile-' + name))).picture;
    // The ES picture only when the native levels draw this frame apart.
    const levels = compare(gl, es, 0);
    const pairs = [['GL 4.3', gl, 'web_' + name + '.png']];
    const esFile = path.join(review, 'web_' + name + '_es.png');
    if (levels.differing) pairs.push(['ES 3.0', es, 'web_' + name + '_es.png']);
    else fs.rmSync(esFile, { force: true });
    for (const [level, native, file] of pairs) {
      const d = compare(native, web, CHANNEL);
      writeSideBySide(path.join(review, file), [native, web, d.mask]);
      console.log('docs/review/' + file + ': native ' + level + ' | browser | differing: ' + d.differing +
        ' pixels (' + (d.share * 100).toFixed(3) + ' %) differ by more than ' + CHANNEL + ', worst channel ' + d.worst);
    }
    console.log('  ' + name + ': native GL 4.3 and native ES 3.0 ' + (levels.differing ? 'differ in ' +
      levels.differing + ' pixels' : 'draw the same bytes') + ' (ES: FISHING_GL=es, MESA_GLES_VERSION_OVERRIDE=3.0)');
  }

  const browser = await chromium.launch({ executablePath: chromiumPath, args: launchArgs });
  try {
    // A phone's view (390x844 CSS pixels), at a pixel ratio of 1 to keep the file small.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true });
    const page = await context.newPage();
    await page.addInitScript(holdAfter, 1500);
    await page.goto(base + '/?scene=Main&dt=0.02&seed=1&input-script=/' + TOUR);
    await page.waitForFunction(() => window.fishingHeld, null, { timeout: 300000 });
    const out = path.join(root, 'docs', 'web', 'tour.png');
    fs.mkdirSync(path.dirname(out), { recursive: true });
    await page.screenshot({ path: out, fullPage: true });
    console.log('docs/web/tour.png: the whole page at a 390x844 view, 1,500 frames into the tour');
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
