// Test helper run by Node.js: bundles a few small CommonJS modules with the
// pinned webpack or browserify and writes the bundle to standard output.
//   node bundle.js KIND [COUNT]
// KIND is one of
//   webpack          webpack 5 as it is by default (mode production)
//   webpack-dev      mode development, without the eval wrappers: the
//                    modules' ids are their paths
//   webpack-eval     mode development as it is by default: each module's
//                    code in a string that eval runs
//   webpack-legacy   production, with the output's syntax held to ES5
//                    (function expressions in the module table, as
//                    webpack 4 writes it)
//   webpack-esm      production, from the sample written as ES modules,
//                    each kept a module of its own (no concatenation):
//                    webpack's helpers for exports run in its runtime
//   webpack-umd      production, as a library for any loader (UMD): the
//                    runtime in a function that returns the entry's exports
//   browserify       browserify's default bundle
// With COUNT the sources are COUNT modules, each requiring the next (see
// chain), instead of the sample below. Each module of the sample holds a string
// "marker:NAME" that names its file.
const fs = require('fs');
const os = require('os');
const path = require('path');
const modules = path.join(__dirname, '../../node_modules');

// The sample: an entry, modules in a folder, one required from two places.
const SAMPLE = {
  'index.js': `var greet = require('./greet');
var math = require('./lib/math');
var shapes = require('./lib/shapes');
console.log('marker:index', greet.hello('world'), math.add(2, 3),
            shapes.area({w: 4, h: 5}));
`,
  'greet.js': `var math = require('./lib/math');
exports.hello = function (name) {
  return 'marker:greet ' + name + ' ' + math.add(1, 1);
};
`,
  'lib/math.js': `module.exports = {
  add: function (a, b) { return a + b + Number('0' + 'marker:math'.length * 0); },
  name: 'marker:math'
};
`,
  'lib/shapes.js': `var math = require('./math');
function area(box) { return math.add(box.w * box.h, 0); }
module.exports = {area: area, label: 'marker:shapes'};
`,
};

// The same as ES modules.
const SAMPLE_ESM = {
  'index.js': `import {hello} from './greet';
import math from './lib/math';
import {area, label} from './lib/shapes';
console.log('marker:index', hello('world'), math.add(2, 3), area({w: 4, h: 5}),
            label);
`,
  'greet.js': `import math from './lib/math';
export function hello(name) {
  return 'marker:greet ' + name + ' ' + math.add(1, 1);
}
`,
  'lib/math.js': `export default {
  add: function (a, b) { return a + b; },
  name: 'marker:math'
};
`,
  'lib/shapes.js': `import math from './math';
export function area(box) { return math.add(box.w * box.h, 0); }
export const label = ['marker:shapes'][0] + area.name;
`,
};

// COUNT modules in a chain: m0 (the entry) requires m1, which requires m2...
// With more than three the entry also requires the last one, as the entry of
// a bigger program requires several: webpack's require function is then
// called from two places, and terser keeps it a function of its own.
function chain(count) {
  const files = {};
  for (let i = 0; i < count; i++) {
    let next = i + 1 < count ?
        `var next = require('./m${i + 1}');\n` : 'var next = {value: 0};\n';
    if (i === 0 && count > 3) {
      next += `next = {value: next.value + require('./m${count - 1}').value};\n`;
    }
    files[i === 0 ? 'index.js' : `m${i}.js`] = next +
        `function work${i}(items) {\n` +
        `  var total = next.value;\n` +
        `  for (var k = 0; k < items.length; k++) total += items[k] * ${i + 1};\n` +
        `  return {total: total, label: 'marker:m${i}', at: Date.now() % ${i + 7}};\n` +
        `}\n` +
        (i === 0 ? `console.log(work0([1, 2, 3]));\n` :
                   `module.exports = {value: ${i}, work: work${i}};\n`);
  }
  return files;
}

function writeSources(folder, files) {
  for (const [name, text] of Object.entries(files)) {
    const file = path.join(folder, 'src', name);
    fs.mkdirSync(path.dirname(file), {recursive: true});
    fs.writeFileSync(file, text);
  }
}

function runWebpack(folder, kind) {
  const webpack = require(path.join(modules, 'webpack'));
  const options = {
    context: folder,
    entry: './src/index.js',
    output: {path: path.join(folder, 'dist'), filename: 'main.js'},
    mode: 'production',
    infrastructureLogging: {level: 'error'},
  };
  if (kind === 'webpack-eval') {
    options.mode = 'development';
  } else if (kind === 'webpack-dev') {
    options.mode = 'development';
    options.devtool = false;
  } else if (kind === 'webpack-legacy') {
    options.target = ['web', 'es5'];
  } else if (kind === 'webpack-umd') {
    options.output.library = {name: 'Sample', type: 'umd'};
  } else if (kind === 'webpack-esm') {
    options.optimization = {concatenateModules: false};
  }
  return new Promise((resolve, reject) => {
    webpack(options, (error, stats) => {
      if (error) return reject(error);
      if (stats.hasErrors()) return reject(new Error(stats.toString()));
      resolve(fs.readFileSync(path.join(folder, 'dist/main.js'), 'utf8'));
    });
  });
}

function runBrowserify(folder) {
  const browserify = require(path.join(modules, 'browserify'));
  return new Promise((resolve, reject) => {
    browserify(path.join(folder, 'src/index.js'), {basedir: folder})
        .bundle((error, buffer) => error ? reject(error) :
                                           resolve(buffer.toString('utf8')));
  });
}

async function main() {
  const kind = process.argv[2];
  const count = Number(process.argv[3] || 0);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bramble-bundle-'));
  try {
    writeSources(folder, count > 0 ? chain(count) :
                         kind === 'webpack-esm' ? SAMPLE_ESM : SAMPLE);
    let bundle;
    if (kind === 'browserify') {
      bundle = await runBrowserify(folder);
    } else if (/^webpack(-dev|-eval|-legacy|-esm|-umd)?$/.test(kind)) {
      bundle = await runWebpack(folder, kind);
    } else {
      throw new Error('unknown kind: ' + kind);
    }
    process.stdout.write(bundle);
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + '\n');
  process.exit(1);
});
