// Test helper run by Node.js: obfuscates standard input with the pinned
// js-confuser, using the options given as JSON in argv[2] (target
// "browser" unless they say otherwise). js-confuser takes no seed, so
// Math.random is a seeded generator while it runs ("seed" in the options,
// 1 by default): the same input and options give the same output.
const path = require('path');
const JsConfuser = require(path.join(__dirname, '../../node_modules/js-confuser'));

function mulberry32(seed) {
  let a = seed >>> 0;
  return function() {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

let source = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { source += chunk; });
process.stdin.on('end', async () => {
  const options = Object.assign({target: 'browser'},
                                JSON.parse(process.argv[2] || '{}'));
  const seed = options.seed === undefined ? 1 : options.seed;
  delete options.seed;
  const random = Math.random;
  Math.random = mulberry32(seed);
  let result;
  try {
    result = await JsConfuser.obfuscate(source, options);
  } finally {
    Math.random = random;
  }
  process.stdout.write(result.code);
});
