// A small seeded generator (mulberry32) in place of Math.random, so that
// test samples come out the same from run to run: random() gives numbers in
// [0, 1) as Math.random does.
'use strict';

module.exports = function seededRandom(seed) {
  let a = seed >>> 0;
  return function random() {
    a = (a + 0x6D2B79F5) >>> 0;
    let r = a;
    r = Math.imul(r ^ (r >>> 15), r | 1);
    r ^= r + Math.imul(r ^ (r >>> 7), r | 61);
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
};
