// The same frame drawn natively and in the browser, and how far apart the
// two are. Shared by the picture tests (picture-tests.js) and the review
// pictures (tools/web-pictures).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { readPng, decodePng, writePng } = require('./png');
const { withBrowser, runPage } = require('./harness');

const ROOT = path.resolve(__dirname, '..', '..');
const TOUR = 'content/scripts/tour.txt';

// The frames compared: runner options (the command line's names) without
// the store, the step and the seed, which every run shares.
const FRAMES = {
  start: { frames: 10 },
  // 9 s into the tour: the boat out at sea, heading north, with the open-sea
  // school's fish and two buoys in view.
  main_tour: { scene: 'Main', 'input-script': TOUR, frames: 450 },
};
const SIZE = '540x960';

function optionList(options) {
  const out = [];
  for (const [name, value] of Object.entries(options)) {
    out.push('--' + name);
    if (value !== true) out.push(String(value));
  }
  return out;
}

// Draws a frame with the native runner into `png`; `api` is FISHING_GL's
// value ("gl": the GL 4.3 level; "es": an OpenGL ES 3.0 context).
function drawNative(nativeExe, frame, api, png, size) {
  const dir = path.dirname(png);
  fs.mkdirSync(dir, { recursive: true });
  const store = png.replace(/\.png$/, '') + '-save';
  fs.rmSync(store, { recursive: true, force: true });
  fs.mkdirSync(store);
  fs.rmSync(png, { force: true });
  const args = ['--headless', '--dt', '0.02', '--seed', '1', ...optionList(frame), '--size', size || SIZE,
    '--store', path.join(store, 'save.db'), '--screenshot', png];
  const env = Object.assign({}, process.env, { FISHING_GL: api, MESA_GLES_VERSION_OVERRIDE: '3.0' });
  const log = execFileSync(nativeExe, args, { cwd: ROOT, env, stdio: ['ignore', 'pipe', 'pipe'] }).toString();
  if (!fs.existsSync(png)) throw new Error('the native run (' + api + ') wrote no ' + png + ':\n' + log);
  return readPng(png);
}

// The page's address for a frame: the same options, the script as the
// packed content holds it, the picture in the page's in-memory files.
function pageQuery(frame, size) {
  const q = new URLSearchParams();
  q.set('dt', '0.02');
  q.set('seed', '1');
  for (const [name, value] of Object.entries(frame))
    q.set(name, name === 'input-script' ? '/' + value : String(value));
  q.set('size', size || SIZE);
  q.set('screenshot', '/tmp/frame.png');
  return '?' + q.toString();
}

function viewportOf(size) {
  const [width, height] = (size || SIZE).split('x').map(Number);
  return { viewport: { width, height }, deviceScaleFactor: 1 };
}

// Draws a frame in the browser (a fresh profile in `profileDir`); returns
// the picture and the page's log.
async function drawInBrowser(base, frame, profileDir, png, size) {
  fs.rmSync(profileDir, { recursive: true, force: true });
  return withBrowser(profileDir, async (context) => {
    const r = await runPage(context, pageQuery(frame, size), 300000, base);
    if (r.exit.status !== 0) throw new Error('the page ended with ' + JSON.stringify(r.exit) + ':\n' + r.log.join('\n'));
    if (r.errors.length) throw new Error('console errors:\n' + r.errors.join('\n'));
    const bytes = Buffer.from(await r.page.evaluate(() => Array.from(window.Module.FS.readFile('/tmp/frame.png'))));
    if (png) fs.writeFileSync(png, bytes);
    return { picture: decodePng(bytes, 'the page\'s /tmp/frame.png'), log: r.log };
  }, viewportOf(size));
}

// A pixel differs when any of its colour channels is off by more than
// `channel` (of 255). Returns the count, the share, the worst channel, the
// first differing pixel (from the top left), the `tile`-pixel square with
// the most differing pixels (`densest`: count, x, y of its top left) and a
// mask.
function compare(a, b, channel, tile = 16) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error('pictures of different sizes: ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height);
  const mask = new Uint8Array(a.rgba.length);
  const across = Math.ceil(a.width / tile);
  const tiles = new Uint32Array(across * Math.ceil(a.height / tile));
  let differing = 0, worst = 0, first = null;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.rgba[i + c] - b.rgba[i + c]));
    worst = Math.max(worst, d);
    const grey = (a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2]) / 9;  // the frame, dimmed, to place the marks
    if (d > channel) {
      const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
      if (!differing) first = { x, y };
      ++differing;
      ++tiles[Math.floor(y / tile) * across + Math.floor(x / tile)];
    }
    mask[i] = mask[i + 1] = mask[i + 2] = grey;
    mask[i + 3] = 255;
  }
  // Each differing pixel marked red with its eight neighbours, so that a
  // lone one shows at a glance (the count above is of pixels, unmarked).
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.rgba[i + c] - b.rgba[i + c]));
    if (d <= channel) continue;
    const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
    for (let yy = Math.max(0, y - 1); yy <= Math.min(a.height - 1, y + 1); ++yy)
      for (let xx = Math.max(0, x - 1); xx <= Math.min(a.width - 1, x + 1); ++xx) {
        const j = (yy * a.width + xx) * 4;
        mask[j] = 255; mask[j + 1] = 40; mask[j + 2] = 40;
      }
  }
  let densest = { count: 0, x: 0, y: 0 };
  tiles.forEach((count, k) => {
    if (count > densest.count) densest = { count, x: (k % across) * tile, y: Math.floor(k / across) * tile };
  });
  return { differing, share: differing / (a.width * a.height), worst, first, densest,
    mask: { width: a.width, height: a.height, rgba: mask } };
}

// Pictures of one height side by side, a 4-pixel white gap between them.
function sideBySide(pictures) {
  const gap = 4;
  const height = pictures[0].height;
  const width = pictures.reduce((w, p) => w + p.width, 0) + gap * (pictures.length - 1);
  const rgba = new Uint8Array(width * height * 4).fill(255);
  let x0 = 0;
  for (const p of pictures) {
    for (let y = 0; y < height; ++y)
      rgba.set(p.rgba.subarray(y * p.width * 4, (y + 1) * p.width * 4), (y * width + x0) * 4);
    x0 += p.width + gap;
  }
  return { width, height, rgba };
}

function writeSideBySide(file, pictures) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  writePng(file, sideBySide(pictures));
  return file;
}

module.exports = { FRAMES, SIZE, TOUR, drawNative, drawInBrowser, pageQuery, viewportOf, compare, sideBySide,
  writeSideBySide };
