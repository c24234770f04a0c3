// What every browser test uses: the browser, the page, the save as
// IndexedDB holds it, and the native build to compare with.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const chromiumPath = process.env.FISHING_CHROMIUM || '/usr/bin/chromium';
// SwiftShader is Chromium's own WebGL2 on the CPU: the same pictures on every
// machine, with or without a GPU.
const launchArgs = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required'];

const FLOAT_TOLERANCE = 1e-6;

function check(cond, what) { if (!cond) throw new Error(what); }

// options: playwright's context options (viewport, deviceScaleFactor, hasTouch, ...).
async function withBrowser(userDataDir, f, options) {
  const context = await chromium.launchPersistentContext(userDataDir,
    Object.assign({ executablePath: chromiumPath, args: launchArgs }, options || {}));
  try { return await f(context); } finally { await context.close(); }
}

// Opens the page with these options and waits for its exit marker.
async function runPage(context, query, timeoutMs, base) {
  const page = await context.newPage();
  const log = [];
  const errors = [];
  page.on('console', (m) => { log.push(m.text()); if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push('page error: ' + e));
  await page.goto(base + '/' + query);
  await page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: timeoutMs });
  const exit = await page.evaluate(() => window.fishingExit);
  return { page, log, errors, exit };
}

// The save as the page's IndexedDB holds it (IDBFS: one record per file).
async function readSaveFromIndexedDb(page, dir) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const out = {};
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { resolve(out); return; }
        if (c.value.contents) out[c.key] = Array.from(c.value.contents);
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
  }));
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, bytes] of Object.entries(files))
    fs.writeFileSync(path.join(dir, path.basename(name)), Buffer.from(bytes));
  return path.join(dir, 'save.db');
}

// key -> {kind, value} through Python's sqlite3 (the save is SQLite).
function readSave(file) {
  const script = 'import json,sqlite3,sys\n' +
    'c=sqlite3.connect(sys.argv[1])\n' +
    'rows=c.execute("select key,kind,value from settings").fetchall()\n' +
    'print(json.dumps({k:[kind, v if not isinstance(v,bytes) else v.hex()] for k,kind,v in rows}))\n';
  return JSON.parse(execFileSync('python3', ['-c', script, file]).toString());
}

function milestones(lines) {
  // The log file's lines carry a time stamp before the level.
  return lines.map((l) => l.replace(/^[0-9-]+ [0-9:.]+ /, '').replace(/^(info|warning|error): /, ''))
    .filter((l) => l.startsWith('autopilot: '));
}


module.exports = { check, withBrowser, runPage, readSaveFromIndexedDb, readSave, milestones, FLOAT_TOLERANCE,
  chromiumPath, launchArgs };
