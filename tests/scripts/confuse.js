// Test helper run by Node.js: obfuscates standard input with the pinned
// js-confuser, using the options given as JSON in argv[2] (target
// "browser" unless they say otherwise). js-confuser takes no seed, so
// Math.random is a seeded generator while it runs ("seed" in the options,
// 1 by default): the same input and options give the same output.
const path = require('path');
const JsConfuser = require(path.join(__dirname, '../../node_modules/js-confuser'));

const seededRandom = require(path.join(__dirname, 'samples/seeded_random.js'));

let source = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { source += chunk; });
process.stdin.on('end', async () => {
  const options = Object.assign({target: 'browser'},
                                JSON.parse(process.argv[2] || '{}'));
  const seed = options.seed === undefined ? 1 : options.seed;
  delete options.seed;
  const random = Math.random;
  Math.random = seededRandom(seed);
  let result;
  try {
    result = await JsConfuser.obfuscate(source, options);
  } finally {
    Math.random = random;
  }
  process.stdout.write(result.code);
});
