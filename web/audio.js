// The page's sound: browsers let a page make sound only after the player's
// first tap or click.
(function () {
  'use strict';
})();
