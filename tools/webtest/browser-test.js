// The browser build in a real browser: Debian's chromium, headless, driven by
// playwright-core, against the page served from 127.0.0.1 by tools/web-test.
//
//   node browser-test.js URL NATIVE_EXE WORK_DIR [FILTER]
//
// The tests are in the *-tests.js files beside this one, each a function
// given test(name, f) and the run's base address, native executable and
// work folder. Prints one line per test and "N passed, N failed" at the end;
// exits 1 when any failed.
'use strict';
const fs = require('fs');
const path = require('path');

const [base, nativeExe, work, filter] = process.argv.slice(2);
const tests = [];
const test = (name, f) => tests.push({ name, f });
for (const file of fs.readdirSync(__dirname).filter((f) => f.endsWith('-tests.js')).sort())
  require(path.join(__dirname, file))(test, { base, nativeExe, work });

(async () => {
  let passed = 0, failed = 0;
  for (const t of tests) {
    if (filter && !t.name.includes(filter)) continue;
    const start = Date.now();
    try {
      await t.f();
      passed++;
      console.log('ok   ' + t.name + ' (' + ((Date.now() - start) / 1000).toFixed(1) + ' s)');
    } catch (e) {
      failed++;
      console.log('FAIL ' + t.name + '\n' + String(e.stack || e).split('\n').map((l) => '    ' + l).join('\n'));
    }
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})();
