// The page around the game: its canvas, touch and mouse, the back key.
(function () {
  'use strict';
})();
