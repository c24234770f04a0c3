// The save in the browser: made, kept over reloads and restarts, written by
// one tab only, and the whole game by the autopilot ending as natively.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { check, withBrowser, readSaveFromIndexedDb, readSave, milestones, FLOAT_TOLERANCE } = require('./harness');

module.exports = function (test, env) {
  const { base, nativeExe, work } = env;
  const runPage = (context, query, timeoutMs) => require('./harness').runPage(context, query, timeoutMs, base);

  test('the page runs 300 frames of Main undrawn with no console error', async () => {
    await withBrowser(path.join(work, 'profile-frames'), async (context) => {
      const r = await runPage(context, '?scene=Main&nodraw&dt=0.02&seed=1&frames=300', 120000);
      check(r.exit.status === 0, 'exit status ' + JSON.stringify(r.exit));
      check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
      check(r.log.some((l) => l.includes("settings store '/save/save.db' created")), 'no fresh save was made');
    });
  });

  // The copy to IndexedDB is asynchronous and the game runs on meanwhile: a
  // file that goes before the copy reads it (SQLite deletes the -wal and -shm
  // when the save closes) must not fail it, and the copy that follows leaves
  // it out of IndexedDB as well.
  test('a save file deleted while the copy to IndexedDB runs fails no copy', async () => {
    await withBrowser(path.join(work, 'profile-vanish'), async (context) => {
      const r = await runPage(context, '?scene=Main&nodraw&dt=0.02&seed=1&frames=2', 120000);
      check(r.exit.status === 0, 'exit status ' + JSON.stringify(r.exit));
      await r.page.evaluate(() => {
        const FS = window.Module.FS;
        window.fishingExit = undefined;
        FS.writeFile('/save/save.db-probe', 'listed, then gone');
        window.Module.fishingSaveChanged();
        FS.unlink('/save/save.db-probe');
        // Copies again once the first ends, then sets the exit marker.
        window.Module.fishingExit(0);
      });
      await r.page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 60000 });
      check(r.errors.length === 0, 'console errors:\n' + r.errors.join('\n'));
      const dir = path.join(work, 'vanish-save');
      const store = await readSaveFromIndexedDb(r.page, dir);
      check(fs.existsSync(store), 'no save.db in IndexedDB');
      check(!fs.existsSync(path.join(dir, 'save.db-probe')), 'the deleted file is still in IndexedDB');
    });
  });

  test('a bad option in the address ends the run with status 2 and says why', async () => {
    await withBrowser(path.join(work, 'profile-bad'), async (context) => {
      const r = await runPage(context, '?frames=many', 60000);
      check(r.exit.status === 2, 'exit status ' + JSON.stringify(r.exit));
      check(r.log.some((l) => l.includes('--frames')), 'no message naming --frames:\n' + r.log.join('\n'));
    });
  });

  test('the autopilot finishes the game as natively: the same milestones and the same final save', async () => {
    const nativeStore = path.join(work, 'native', 'save.db');
    fs.rmSync(path.dirname(nativeStore), { recursive: true, force: true });
    fs.mkdirSync(path.dirname(nativeStore), { recursive: true });
    const nativeLog = path.join(work, 'native', 'log.txt');
    execFileSync(nativeExe, ['--no-draw', '--dt', '0.02', '--seed', '1', '--autoplay', '--store', nativeStore,
      '--log', nativeLog], { stdio: 'ignore' });
    await withBrowser(path.join(work, 'profile-game'), async (context) => {
      const r = await runPage(context, '?autoplay&nodraw&dt=0.02&seed=1', 900000);
      check(r.exit.status === 0, 'exit status ' + JSON.stringify(r.exit));
      const web = milestones(r.log);
      const native = milestones(fs.readFileSync(nativeLog, 'utf8').split('\n'));
      check(native.length > 10, 'the native run logged no milestones');
      check(JSON.stringify(web) === JSON.stringify(native),
        'milestones differ:\nnative:\n' + native.join('\n') + '\nbrowser:\n' + web.join('\n'));
      const webSave = readSave(await readSaveFromIndexedDb(r.page, path.join(work, 'web-save')));
      const nativeSave = readSave(nativeStore);
      const keys = (o) => Object.keys(o).sort();
      check(JSON.stringify(keys(webSave)) === JSON.stringify(keys(nativeSave)),
        'saved keys differ: native ' + keys(nativeSave).join(',') + '\nbrowser ' + keys(webSave).join(','));
      let worst = 0;
      for (const k of keys(nativeSave)) {
        const [kind, n] = nativeSave[k];
        const [wkind, w] = webSave[k];
        check(kind === wkind, k + ': kind ' + kind + ' natively, ' + wkind + ' in the browser');
        if (kind === 'int') { check(n === w, k + ': ' + n + ' natively, ' + w + ' in the browser'); continue; }
        const d = Math.abs(n - w) / Math.max(1, Math.abs(n));
        worst = Math.max(worst, d);
        check(d <= FLOAT_TOLERANCE, k + ': ' + n + ' natively, ' + w + ' in the browser');
      }
      const end = web[web.length - 1];
      console.log('    finished: ' + end.replace('autopilot: ', '') + ' (both builds); largest float difference ' + worst);
    });
  });

  test('a reload keeps the save; a second tab does not write over it', async () => {
    await withBrowser(path.join(work, 'profile-tabs'), async (context) => {
      // First run: a fresh save that the run writes.
      const first = await runPage(context, '?scene=Main&nodraw&dt=0.02&seed=1&frames=200', 120000);
      check(first.exit.status === 0, 'first run: exit ' + JSON.stringify(first.exit));
      const before = readSave(await readSaveFromIndexedDb(first.page, path.join(work, 'tabs-1')));
      check(Object.keys(before).length > 0, 'the first run saved nothing');
      // A second tab while the first is open: it must say it does not save.
      const second = await runPage(context, '?scene=Main&nodraw&dt=0.02&seed=2&frames=400', 120000);
      check(second.exit.status === 0, 'second tab: exit ' + JSON.stringify(second.exit));
      check(second.log.some((l) => l.includes('open in another tab')), 'the second tab did not say it runs unsaved');
      check(second.log.some((l) => l.includes("settings store '/save/save.db' opened")), 'the second tab did not see the save');
      const during = readSave(await readSaveFromIndexedDb(second.page, path.join(work, 'tabs-2')));
      check(JSON.stringify(during) === JSON.stringify(before), 'the second tab changed the save');
      await second.page.close();
      // Reload the first: the save is there and opens as it was left.
      await first.page.reload();
      await first.page.waitForFunction(() => window.fishingExit !== undefined, null, { timeout: 120000 });
      const reloaded = await first.page.evaluate(() => window.fishingExit);
      check(reloaded.status === 0, 'reload: exit ' + JSON.stringify(reloaded));
      const opens = first.log.filter((l) => l.includes("settings store '/save/save.db'"));
      check(opens.length === 2 && opens[1].includes("' opened"), 'the reload did not open the save: ' + opens.join(' | '));
      const after = readSave(await readSaveFromIndexedDb(first.page, path.join(work, 'tabs-3')));
      for (const k of Object.keys(before)) check(after[k] !== undefined, k + ' lost on reload');
    });
    // The browser closed and started again on the same profile: still there.
    await withBrowser(path.join(work, 'profile-tabs'), async (context) => {
      const r = await runPage(context, '?scene=Main&nodraw&dt=0.02&seed=1&frames=50', 120000);
      check(r.log.some((l) => l.includes("settings store '/save/save.db' opened")), 'the save was not there after a restart:\n' + r.log.join('\n'));
    });
  });
};
