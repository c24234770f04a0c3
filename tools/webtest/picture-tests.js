// The browser's pictures against the native ones: the same frames, drawn by
// the runner headless (GL 4.3 on llvmpipe) and by the page in headless
// Chromium (WebGL2 on SwiftShader) at 540x960, a device pixel ratio of 1.
'use strict';
const path = require('path');
const { check } = require('./harness');
const { FRAMES, drawNative, drawInBrowser, compare, writeSideBySide } = require('./pictures');

// A pixel differs when one of its colour channels is off by more than
// CHANNEL of 255. The two software rasterisers round the lighting a level or
// two apart on most of the sea (its glint is a 60th power of a normal taken
// from screen-space derivatives), which is not a difference anyone sees.
const CHANNEL = 8;
// At most this share of the pixels may differ. What remains past CHANNEL is
// found along edges: glyph edges sampled a fraction of a texel apart, the
// four-tap shadow lookup at a shadow's rim, a few sea facets at the glint's
// peak, and a few pixels along the edges of moving things, where the two
// rasterisers round a triangle's corners to the pixel grid a little apart.
// That came to 0.02 % of the pixels on both frames; a colour wrong, a panel
// not drawn or the picture shifted is well above this.
const SHARE = 0.0008;
// Those differences are scattered single pixels and one-pixel lines, while
// a thing missing or out of place (a fish or a buoy is some 200 pixels)
// differs in a patch: at most TILE_MOST of the pixels in any TILE x TILE
// square may differ. The densest square came to 24 (a shadow's rim beside
// the boat) on the frames here, 16 on the start screen (a letter's edge).
const TILE = 16;
const TILE_MOST = 40;

module.exports = function (test, env) {
  const { base, nativeExe, work } = env;
  // A failing run's pictures outlive the run's work folder (removed at its end).
  const kept = path.join(__dirname, '..', '..', 'build-web', 'picture-failures');

  const cases = [
    { name: 'start', what: 'the start screen' },
    { name: 'main_tour', what: '"Main" 9 s into the scripted tour (the boat out at sea)' },
  ];
  for (const c of cases) {
    test('the browser\'s picture of ' + c.what + ' is the native build\'s', async () => {
      const dir = path.join(work, 'pictures');
      const frame = FRAMES[c.name];
      const native = drawNative(nativeExe, frame, 'gl', path.join(dir, c.name + '-native.png'));
      const web = (await drawInBrowser(base, frame, path.join(work, 'profile-picture-' + c.name),
        path.join(dir, c.name + '-browser.png'))).picture;
      // The page sizes its canvas: at this viewport and a pixel ratio of 1
      // it is expected to take the frame's size.
      check(web.width === native.width && web.height === native.height, c.name + ': the browser drew ' + web.width +
        'x' + web.height + ', the native build ' + native.width + 'x' + native.height + ' (the page\'s canvas is not ' +
        'the 540x960 viewport\'s size)');
      const d = compare(native, web, CHANNEL, TILE);
      const figures = d.differing + ' pixels (' + (d.share * 100).toFixed(3) + ' %) differ by more than ' + CHANNEL +
        ', worst channel ' + d.worst + ', at most ' + d.densest.count + ' in a ' + TILE + 'x' + TILE + ' square (at ' +
        d.densest.x + ', ' + d.densest.y + ')';
      if (d.share > SHARE || d.densest.count > TILE_MOST) {
        const file = writeSideBySide(path.join(kept, c.name + '-native-browser-differing.png'), [native, web, d.mask]);
        check(false, c.name + ': ' + figures + ' (at most ' + (SHARE * 100).toFixed(3) + ' % may, and ' + TILE_MOST +
          ' in a square), the first at (' + d.first.x + ', ' + d.first.y + ') from the top left; native | browser | ' +
          'differing pixels in ' + file);
      }
      console.log('     ' + c.name + ': ' + figures);
    });
  }
};
