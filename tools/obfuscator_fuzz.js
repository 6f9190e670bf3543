// Tries 解密 on js-beautify's own libraries under random option sets of the
// obfuscators from npm, and tells for each whether the decoded library still
// beautifies a sample as the original does. A tool for finding what the
// decoder gets wrong, not a test: option sets come from the seed, so a run
// can be repeated.
//
//   node tools/obfuscator_fuzz.js TOOL LIBRARY FIRST LAST [BRAMBLE]
//
// TOOL is javascript-obfuscator or js-confuser, LIBRARY css, js or html,
// FIRST and LAST the seeds; BRAMBLE the program (build/bramble). Samples and
// outputs are kept in a directory of their own under /tmp, named on the
// first line. Verdicts: OK; BAD (the decoded library computes something
// else); bad-input (the obfuscated one does already); UNCHANGED where
// nothing was decoded.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..');
const modules = path.join(root, 'node_modules');
const lib = path.join(modules, 'js-beautify/js/lib');
const LIBRARIES = {
  css: ['beautify-css.js', 'css_beautify',
        'a{color:red;background:url(x.png)}@media (max-width:100px){.b>.c{margin:0 auto;}}' +
        '/* note */ p::after{content:"x"}'],
  js: ['beautify.js', 'js_beautify',
       'function f(a,b){if(a){return b.map(x=>x*2)}else{for(var i=0;i<3;i++){' +
       'console.log(`t${i}`)}}} var o={a:1,"b":[1,2,{c:3}]};'],
  html: ['beautify-html.js', 'html_beautify',
         '<div><p>hi<b>there</b></p><script>var a=1;if(a){a++}</script>' +
         '<style>a{color:red}</style></div>'],
};

// A generator of numbers in [0, 1) from a seed.
function random(seed) {
  let s = (seed * 7919) >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

function obfuscatorOptions(seed, r, pick) {
  return {
    seed, target: pick(['browser', 'node', 'browser-no-eval']),
    compact: r() < 0.7, simplify: r() < 0.7,
    stringArray: true, stringArrayThreshold: pick([0.5, 0.75, 1]),
    stringArrayEncoding: [pick(['none', 'base64', 'rc4'])],
    stringArrayIndexesType: [pick(['hexadecimal-number', 'hexadecimal-numeric-string'])],
    stringArrayIndexShift: r() < 0.5, stringArrayRotate: r() < 0.7,
    stringArrayShuffle: r() < 0.7, stringArrayWrappersCount: pick([0, 1, 2, 5]),
    stringArrayWrappersChainedCalls: r() < 0.5,
    stringArrayWrappersParametersMaxCount: pick([2, 3, 5]),
    stringArrayWrappersType: pick(['variable', 'function']),
    stringArrayCallsTransform: r() < 0.5, stringArrayCallsTransformThreshold: pick([0.5, 1]),
    controlFlowFlattening: r() < 0.5, controlFlowFlatteningThreshold: pick([0.4, 0.75, 1]),
    deadCodeInjection: r() < 0.4, deadCodeInjectionThreshold: pick([0.2, 0.4, 1]),
    numbersToExpressions: r() < 0.5, splitStrings: r() < 0.5,
    splitStringsChunkLength: pick([3, 5, 10]), transformObjectKeys: r() < 0.5,
    unicodeEscapeSequence: r() < 0.3,
    identifierNamesGenerator: pick(['hexadecimal', 'mangled', 'mangled-shuffled']),
    renameGlobals: r() < 0.2, selfDefending: r() < 0.3, debugProtection: r() < 0.2,
    disableConsoleOutput: r() < 0.2,
    ...(r() < 0.15 ? {identifiersPrefix: '自定义'} : {}),
  };
}

function confuserOptions(seed, r, pick) {
  const some = () => pick([false, true, 0.5]);
  const options = {
    seed, target: pick(['browser', 'node']),
    compact: r() < 0.7, hexadecimalNumbers: r() < 0.5, minify: r() < 0.5,
    renameVariables: r() < 0.7, renameGlobals: r() < 0.3,
    identifierGenerator: pick(['randomized', 'hexadecimal', 'mangled', 'number']),
    controlFlowFlattening: some(), globalConcealing: some(), stringConcealing: some(),
    stringEncoding: some(), stringSplitting: some(), duplicateLiteralsRemoval: some(),
    dispatcher: some(), opaquePredicates: some(), deadCode: r() < 0.3 ? 0.2 : false,
    calculator: some(), movedDeclarations: r() < 0.5, objectExtraction: r() < 0.5,
    flatten: some(), variableMasking: some(), astScrambler: r() < 0.5,
    renameLabels: r() < 0.5, preserveFunctionLength: r() < 0.5, pack: r() < 0.2,
  };
  if (r() < 0.4) {
    options.lock = {selfDefending: r() < 0.5, antiDebug: r() < 0.5, integrity: r() < 0.5};
  }
  return options;
}

function obfuscate(tool, source, options) {
  if (tool === 'javascript-obfuscator') {
    const obfuscator = require(path.join(modules, 'javascript-obfuscator'));
    return obfuscator.obfuscate(source, options).getObfuscatedCode();
  }
  return childProcess.execFileSync(
      process.execPath, [path.join(root, 'tests/scripts/confuse.js'), JSON.stringify(options)],
      {input: source, encoding: 'utf8', maxBuffer: 1 << 28, timeout: 300000});
}

// What the library in `file` makes of the sample, or why it failed.
function beautified(file, library) {
  const [, name, sample] = LIBRARIES[library];
  const check = `const m = require(${JSON.stringify(file)});
    const f = m[${JSON.stringify(name)}] || m;
    console.log(JSON.stringify([Object.keys(m), f(${JSON.stringify(sample)}),
                                f(${JSON.stringify(sample)}, {indent_size: 2})]));`;
  try {
    return childProcess.execFileSync(process.execPath, ['-e', check],
                                     {encoding: 'utf8', timeout: 20000});
  } catch (e) {
    return 'failed: ' + String(e.stderr || e.message).split('\n').slice(0, 4).join(' ');
  }
}

function main() {
  const [tool, library, first, last, program] = process.argv.slice(2);
  if (!['javascript-obfuscator', 'js-confuser'].includes(tool) || !LIBRARIES[library]) {
    console.error('usage: node tools/obfuscator_fuzz.js javascript-obfuscator|js-confuser ' +
                  'css|js|html FIRST LAST [BRAMBLE]');
    process.exit(2);
  }
  const bramble = program || path.join(root, 'build/bramble');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'obfuscator-fuzz-'));
  console.log(`samples in ${work}`);
  // The HTML beautifier requires the other two beside it.
  for (const [file] of Object.values(LIBRARIES)) {
    fs.copyFileSync(path.join(lib, file), path.join(work, file));
  }
  const source = fs.readFileSync(path.join(lib, LIBRARIES[library][0]), 'utf8');
  const expected = beautified(path.join(work, LIBRARIES[library][0]), library);
  for (let seed = Number(first); seed <= Number(last); seed += 1) {
    const r = random(seed);
    const pick = (choices) => choices[Math.floor(r() * choices.length)];
    const options = tool === 'javascript-obfuscator' ? obfuscatorOptions(seed, r, pick)
                                                     : confuserOptions(seed, r, pick);
    const input = path.join(work, `in${seed}.js`);
    const output = path.join(work, `out${seed}.js`);
    let obfuscated;
    try {
      obfuscated = obfuscate(tool, source, options);
    } catch (e) {
      console.log(`${seed} obfuscator failed: ${String(e.message).split('\n')[0]}`);
      continue;
    }
    fs.writeFileSync(input, obfuscated);
    fs.writeFileSync(path.join(work, `options${seed}.json`), JSON.stringify(options));
    const start = Date.now();
    const run = childProcess.spawnSync(bramble, ['unpack', input],
                                       {encoding: 'utf8', maxBuffer: 1 << 28});
    const seconds = ((Date.now() - start) / 1000).toFixed(1);
    fs.writeFileSync(output, run.stdout || '');
    const report = String(run.stderr || '').trim().replace(/\n/g, ' | ');
    let verdict = beautified(output, library) === expected ? 'OK' : 'BAD';
    if (verdict === 'BAD' && beautified(input, library) !== expected) verdict = 'bad-input';
    if (run.stdout === obfuscated) verdict += ' UNCHANGED';
    console.log(`${seed} ${verdict} ${seconds} s ${obfuscated.length} -> ` +
                `${(run.stdout || '').length} ${report}`);
  }
}

main();
