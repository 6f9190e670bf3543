// Writes code in the shapes that the jsjiami.com and sojson.com obfuscators
// give their output, which have no package on npm. Used only to make test
// samples:
//   node jsjiami_shapes.js v6|v7|sojson|sojson-helper [seed [compact]]
//       < code > encoded
// v7 and v6: every string becomes a call of a decoder on a string array
// (base64 over RC4, a key for each call site), the array is rotated and set
// right by a loop at run time, and in each function the operators, calls of
// one argument and some strings go through a proxy object whose keys are
// decoder calls too. sojson: every string is read from an array written in
// \x escapes. The same seed gives the same output; "compact" writes it on
// one line, as the sites hand it out.
'use strict';

const path = require('path');
const modules = path.join(__dirname, '../../../node_modules');
const parser = require(path.join(modules, '@babel/parser'));
const traverse = require(path.join(modules, '@babel/traverse')).default;
const generate = require(path.join(modules, '@babel/generator')).default;
const t = require(path.join(modules, '@babel/types'));

const seededRandom = require(path.join(__dirname, 'seeded_random.js'));

const kind = process.argv[2];
if (!['v6', 'v7', 'sojson', 'sojson-helper'].includes(kind)) {
  process.stderr.write(
      'usage: node jsjiami_shapes.js v6|v7|sojson|sojson-helper ' +
      '[seed [compact]]\n');
  process.exit(2);
}
const random = seededRandom(Number(process.argv[3] || 1));
const randInt = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));
const pick = (text) => text.charAt(randInt(0, text.length - 1));
const letters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
const keyChars = letters + '0123456789!@#$%^&*()[]';

function shuffle(items) {
  for (let i = items.length - 1; i > 0; i--) {
    const j = randInt(0, i);
    [items[i], items[j]] = [items[j], items[i]];
  }
  return items;
}

// Names: _0x and 4 to 6 hex digits, none that the source already uses.
const taken = new Set();
function hexName() {
  for (;;) {
    let name = '_0x';
    const digits = randInt(4, 6);
    for (let i = 0; i < digits; i++) name += pick('0123456789abcdef');
    if (!taken.has(name)) {
      taken.add(name);
      return name;
    }
  }
}
function proxyKey(used) {
  for (;;) {
    let key = '';
    for (let i = 0; i < 5; i++) key += pick(letters);
    if (!used.has(key)) {
      used.add(key);
      return key;
    }
  }
}

// Both sides of the string encoding: base64 with the lower-case letters
// first, over RC4 of the UTF-8 bytes. decodeEntry mirrors the decoder that
// goes into the output, for checking the rotation at build time.
const kAlphabet =
    'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/=';
const swapCase = (s) => s.replace(/[a-z]/gi, (c) =>
  c === c.toLowerCase() ? c.toUpperCase() : c.toLowerCase());
function rc4(key, bytes) {
  const s = [];
  for (let i = 0; i < 256; i++) s[i] = i;
  for (let i = 0, j = 0; i < 256; i++) {
    j = (j + s[i] + key.charCodeAt(i % key.length)) % 256;
    [s[i], s[j]] = [s[j], s[i]];
  }
  const out = [];
  for (let n = 0, i = 0, j = 0; n < bytes.length; n++) {
    i = (i + 1) % 256;
    j = (j + s[i]) % 256;
    [s[i], s[j]] = [s[j], s[i]];
    out.push(bytes[n] ^ s[(s[i] + s[j]) % 256]);
  }
  return out;
}
function encodeEntry(text, key) {
  const bytes = rc4(key, [...Buffer.from(text, 'utf8')]);
  return swapCase(Buffer.from(bytes).toString('base64'));
}
function decodeEntry(entry, key) {
  if (typeof entry !== 'string') throw new TypeError('no entry');
  const bytes = rc4(key, [...Buffer.from(swapCase(entry), 'base64')]);
  return decodeURIComponent(
      bytes.map((b) => '%' + ('00' + b.toString(16)).slice(-2)).join(''));
}

const source = require('fs').readFileSync(0, 'utf8');
const ast = parser.parse(source, {sourceType: 'script'});
traverse(ast, {
  Identifier(p) {
    taken.add(p.node.name);
  },
});

// Member names become strings: a.b is a['b'].
traverse(ast, {
  'MemberExpression|OptionalMemberExpression'(p) {
    const node = p.node;
    if (!node.computed && t.isIdentifier(node.property)) {
      node.property = t.stringLiteral(node.property.name);
      node.computed = true;
    }
  },
});

const arrayName = kind.startsWith('sojson') ? '__Ox' + hexName().slice(3) :
                                               hexName();
const decoderName = hexName();

// The function whose body holds a code point, if it has a block body and
// the point is in that body (not in its parameters).
const scopes = new Map();
function scopeOf(p) {
  let child = p;
  for (let up = p.parentPath; up; child = up, up = up.parentPath) {
    if (up.isFunction() && child.key === 'body' &&
        t.isBlockStatement(up.node.body)) {
      if (!scopes.has(up.node)) {
        scopes.set(up.node, {
          alias: kind === 'v7' ? hexName() : decoderName,
          proxy: null,
          keys: new Set(),
          entries: [],
          used: false,
        });
      }
      return scopes.get(up.node);
    }
  }
  return null;
}
function proxyOf(scope) {
  if (!scope.proxy) scope.proxy = hexName();
  return scope.proxy;
}
const marked = (node) => {
  node.generated = true;
  return node;
};

// Operators and calls of one argument through the proxy objects.
const kOperators = new Set(['+', '-', '*', '===', '!==', '<', '>']);
if (kind === 'v6' || kind === 'v7') {
  const viaProxy = (p, scope, entry, args) => {
    entry.key = proxyKey(scope.keys);
    scope.entries.push(entry);
    const key = t.stringLiteral(entry.key);
    key.proxyKey = true;
    p.replaceWith(marked(t.callExpression(
        t.memberExpression(t.identifier(proxyOf(scope)), key, true), args)));
  };
  traverse(ast, {
    BinaryExpression: {
      exit(p) {
        const node = p.node;
        const scope = scopeOf(p);
        if (!scope || !kOperators.has(node.operator) ||
            t.isPrivateName(node.left)) {
          return;
        }
        viaProxy(p, scope, {operator: node.operator}, [node.left, node.right]);
      },
    },
    CallExpression: {
      exit(p) {
        const node = p.node;
        const scope = scopeOf(p);
        if (!scope || node.generated || !t.isIdentifier(node.callee) ||
            node.callee.name === 'eval' || node.arguments.length !== 1 ||
            t.isSpreadElement(node.arguments[0])) {
          return;
        }
        viaProxy(p, scope, {call: true}, [node.callee, node.arguments[0]]);
      },
    },
  });
}

// The strings. Each call site has an entry of its own (v6, v7); sojson
// keeps each string once.
const entries = [];
const sojsonIndex = new Map();
const sojsonStrings = [];
const sojsonReads = [];
const helper = kind === 'sojson-helper' ?
    {name: hexName(), key: hexName()} : null;
function sojsonRead(text) {
  if (!sojsonIndex.has(text)) {
    sojsonIndex.set(text, sojsonStrings.length);
    sojsonStrings.push(text);
  }
  const index = t.numericLiteral(0);  // set once the array is laid out
  sojsonReads.push({index, text});
  const array = helper ?
      t.memberExpression(t.identifier(helper.name),
                         marked(t.stringLiteral(helper.key)), true) :
      t.identifier(arrayName);
  return t.memberExpression(array, index, true);
}
function decoderCall(callee, text) {
  const entry = {text, key: ''};
  for (let i = 0; i < 4; i++) entry.key += pick(keyChars);
  entry.index = t.numericLiteral(0);  // set once the array is laid out
  entries.push(entry);
  return marked(t.callExpression(
      t.identifier(callee), [entry.index, marked(t.stringLiteral(entry.key))]));
}

traverse(ast, {
  StringLiteral(p) {
    const node = p.node;
    if (node.generated) return;
    if ((p.parentPath.isObjectProperty() || p.parentPath.isObjectMethod() ||
         p.parentPath.isClassProperty() || p.parentPath.isClassMethod()) &&
        p.key === 'key' && !p.parent.computed) {
      return;
    }
    if (kind.startsWith('sojson')) {
      p.replaceWith(sojsonRead(node.value));
      return;
    }
    const scope = scopeOf(p);
    if (scope) scope.used = true;
    const callee = scope ? scope.alias : decoderName;
    if (scope && !node.proxyKey && random() < 0.25) {
      const key = proxyKey(scope.keys);
      scope.entries.push({key, value: decoderCall(callee, node.value)});
      p.replaceWith(marked(t.memberExpression(
          t.identifier(proxyOf(scope)), decoderCall(callee, key), true)));
    } else {
      p.replaceWith(decoderCall(callee, node.value));
    }
  },
});

// Each function's alias of the decoder (v7) and proxy object, first in its
// body.
for (const [fn, scope] of scopes) {
  const head = [];
  if (kind === 'v7' && scope.used) {
    head.push(t.variableDeclaration('const', [t.variableDeclarator(
        t.identifier(scope.alias), t.identifier(decoderName))]));
  }
  if (scope.entries.length) {
    const properties = shuffle(scope.entries.slice()).map((entry) => {
      let value;
      if (entry.value) {
        value = entry.value;
      } else {
        const a = hexName();
        const b = hexName();
        const result = entry.call ?
            t.callExpression(t.identifier(a), [t.identifier(b)]) :
            t.binaryExpression(entry.operator, t.identifier(a), t.identifier(b));
        value = t.functionExpression(
            null, [t.identifier(a), t.identifier(b)],
            t.blockStatement([t.returnStatement(result)]));
      }
      return t.objectProperty(t.stringLiteral(entry.key), value);
    });
    head.push(t.variableDeclaration('var', [t.variableDeclarator(
        t.identifier(scope.proxy), t.objectExpression(properties))]));
  }
  fn.body.body.unshift(...head);
}

// The transformed code, once the indexes in it are set.
const body = () =>
  generate(ast, {jsescOption: {quotes: 'single', minimal: true}}).code;
// A directive such as 'use strict' stays first in the script.
const directives = ast.program.directives.map((d) => generate(d).code + '\n')
    .join('');
ast.program.directives = [];
const rotate = (items, n) => items.slice(n).concat(items.slice(0, n));
const quote = (s) => '\'' + s + '\'';

function escapeAll(text) {
  let out = '';
  for (const c of text) {
    const code = c.codePointAt(0);
    if (code < 0x100) {
      out += '\\x' + ('0' + code.toString(16).toUpperCase()).slice(-2);
    } else {
      for (let i = 0; i < c.length; i++) {
        out += '\\u' +
            ('000' + c.charCodeAt(i).toString(16).toUpperCase()).slice(-4);
      }
    }
  }
  return '"' + out + '"';
}

// The decoder's body once it has the array element `s`, the key `k`:
// base64, RC4, UTF-8, and a cache by entry and key.
function decodingBody(fnName, s, k) {
  const n = {};
  for (const name of ['b64', 'rc4', 'in', 'tbl', 'out', 'acc', 'bits', 'p',
    'v', 'data', 'key', 'box', 'i', 'j', 'x', 'y', 'res', 'pct', 'q', 'c',
    'ck']) {
    n[name] = hexName();
  }
  return `
    if (${fnName}['initialized'] === undefined) {
      var ${n.b64} = function (${n.in}) {
        var ${n.tbl} = '${kAlphabet}';
        var ${n.out} = '', ${n.acc} = 0, ${n.bits} = 0;
        for (var ${n.p} = 0; ${n.p} < ${n.in}['length']; ${n.p}++) {
          var ${n.v} = ${n.tbl}['indexOf'](${n.in}['charAt'](${n.p}));
          if (${n.v} < 0 || ${n.v} === 0x40) continue;
          ${n.acc} = (${n.acc} << 0x6 | ${n.v}) & 0xffffff;
          ${n.bits} += 0x6;
          if (${n.bits} >= 0x8) {
            ${n.bits} -= 0x8;
            ${n.out} += String['fromCharCode'](${n.acc} >> ${n.bits} & 0xff);
          }
        }
        return ${n.out};
      };
      var ${n.rc4} = function (${n.data}, ${n.key}) {
        var ${n.box} = [], ${n.j} = 0x0, ${n.x}, ${n.res} = '', ${n.pct} = '';
        ${n.data} = ${n.b64}(${n.data});
        for (var ${n.i} = 0x0; ${n.i} < 0x100; ${n.i}++) ${n.box}[${n.i}] = ${n.i};
        for (${n.i} = 0x0; ${n.i} < 0x100; ${n.i}++) {
          ${n.j} = (${n.j} + ${n.box}[${n.i}] + ${n.key}['charCodeAt'](${n.i} % ${n.key}['length'])) % 0x100;
          ${n.x} = ${n.box}[${n.i}];
          ${n.box}[${n.i}] = ${n.box}[${n.j}];
          ${n.box}[${n.j}] = ${n.x};
        }
        ${n.i} = 0x0;
        ${n.j} = 0x0;
        for (var ${n.y} = 0x0; ${n.y} < ${n.data}['length']; ${n.y}++) {
          ${n.i} = (${n.i} + 0x1) % 0x100;
          ${n.j} = (${n.j} + ${n.box}[${n.i}]) % 0x100;
          ${n.x} = ${n.box}[${n.i}];
          ${n.box}[${n.i}] = ${n.box}[${n.j}];
          ${n.box}[${n.j}] = ${n.x};
          ${n.res} += String['fromCharCode'](${n.data}['charCodeAt'](${n.y}) ^ ${n.box}[(${n.box}[${n.i}] + ${n.box}[${n.j}]) % 0x100]);
        }
        for (var ${n.q} = 0x0; ${n.q} < ${n.res}['length']; ${n.q}++) {
          ${n.pct} += '%' + ('00' + ${n.res}['charCodeAt'](${n.q})['toString'](0x10))['slice'](-0x2);
        }
        return decodeURIComponent(${n.pct});
      };
      ${fnName}['rc4'] = ${n.rc4};
      ${fnName}['cache'] = {};
      ${fnName}['initialized'] = !![];
    }
    var ${n.ck} = ${s} + ${k};
    var ${n.c} = ${fnName}['cache'][${n.ck}];
    if (${n.c} === undefined) {
      ${s} = ${fnName}['rc4'](${s}, ${k});
      ${fnName}['cache'][${n.ck}] = ${s};
    } else {
      ${s} = ${n.c};
    }
    return ${s};`;
}

let out;
if (kind === 'v7') {
  // Laid out: the stamp first, then the entries and the checksum entries
  // in random order, as written; at run time the array is turned left
  // `turns` times, to where the indexes in the calls point.
  const offset = randInt(0x100, 0x3ff);
  const stamp = {stamp: true};
  const checks = [];
  for (let i = randInt(4, 7); i > 0; i--) {
    const entry = {key: ''};
    for (let j = 0; j < 4; j++) entry.key += pick(keyChars);
    checks.push(entry);
  }
  const written = [stamp].concat(shuffle(entries.concat(checks)));
  const turns = randInt(1, written.length - 1);
  const final = rotate(written, turns);
  final.forEach((entry, i) => {
    if (entry.index) entry.index.value = i + offset;
  });
  // Checksum terms: (-)parseInt(entry) / divisor, the values multiples of
  // their divisors so that the sum is a whole number; the sum may not come
  // out right at an earlier turn.
  const sumAt = (array) => {
    let sum;
    for (let i = 0; i < checks.length; i++) {
      const entry = array[final.indexOf(checks[i])];
      const text = entry.stamp ? undefined : entry.encoded;
      let term = parseInt(decodeEntry(text, checks[i].key));
      if (checks[i].negative) term = -term;
      term /= checks[i].divisor;
      sum = i === 0 ? term : sum + term;
    }
    return sum;
  };
  for (;;) {
    let total = 0;
    checks.forEach((entry, i) => {
      entry.divisor = i + 1;
      entry.negative = i > 0 && random() < 0.5;
      const value = randInt(1000, 99999);
      total += entry.negative ? -value : value;
      entry.text = String(value * entry.divisor);
      for (let j = randInt(2, 5); j > 0; j--) entry.text += pick(letters);
    });
    if (total <= 0) continue;
    for (const entry of final) {
      if (!entry.stamp) entry.encoded = encodeEntry(entry.text, entry.key);
    }
    const target = sumAt(final);
    let early = false;
    for (let turn = 0; turn < turns && !early; turn++) {
      try {
        early = sumAt(rotate(written, turn)) === target;
      } catch (e) {
        // The run-time loop turns on after a throw too.
      }
    }
    if (!early && target === total) {
      stamp.target = target;
      break;
    }
  }

  const arrayFn = arrayName;
  const array = hexName();
  const literals = written.map((e) => e.stamp ? 'version_' : quote(e.encoded));
  const third = Math.ceil(literals.length / 3);
  const chunks = [0, 1, 2].map((i) =>
    '[' + literals.slice(i * third, (i + 1) * third).join(', ') + ']');
  const i = hexName();
  const k = hexName();
  const s = hexName();
  const arr = hexName();
  const i2 = hexName();
  const k2 = hexName();
  const rotArrFn = hexName();
  const rotTarget = hexName();
  const rotArr = hexName();
  const rotAlias = hexName();
  const rotSum = hexName();
  const rotError = hexName();
  const terms = checks.map((entry, n) => {
    const call = `parseInt(${rotAlias}(${final.indexOf(entry) + offset}, ${
      quote(entry.key)}))`;
    return (n ? ' + ' : '') + (entry.negative ? '-' : '') + call + ' / 0x' +
        entry.divisor.toString(16);
  }).join('');
  out = `function ${arrayFn}() {
  var ${array} = (function () {
    return ${chunks[0]}.concat((function () {
      return ${chunks[1]};
    }()).concat((function () {
      return ${chunks[2]};
    }())));
  }());
  ${arrayFn} = function () {
    return ${array};
  };
  return ${arrayFn}();
}
function ${decoderName}(${i}, ${k}) {
  var ${arr} = ${arrayFn}();
  return ${decoderName} = function (${i2}, ${k2}) {
    ${i2} = ${i2} - 0x${offset.toString(16)};
    var ${s} = ${arr}[${i2}];${decodingBody(decoderName, s, k2)}
  }, ${decoderName}(${i}, ${k});
}
(function (${rotArrFn}, ${rotTarget}) {
  var ${rotAlias} = ${decoderName};
  var ${rotArr} = ${rotArrFn}();
  while (!![]) {
    try {
      var ${rotSum} = ${terms};
      if (${rotSum} === ${rotTarget}) break;
      else ${rotArr}['pu' + 'sh'](${rotArr}['sh' + 'ift']());
    } catch (${rotError}) {
      ${rotArr}['pu' + 'sh'](${rotArr}['sh' + 'ift']());
    }
  }
}(${arrayFn}, 0x${stamp.target.toString(16)}));
${body()}
var version_ = 'jsjiami.com.v7';
`;
} else if (kind === 'v6') {
  const stampName = '_0xod' + pick(letters);
  const stamp = {stamp: true};
  const written = [stamp].concat(shuffle(entries.slice()));
  const count = randInt(0x100, 0x3ff);
  const final = rotate(written, count % written.length);
  final.forEach((entry, i) => {
    if (!entry.index) return;
    const mark = pick('\u202e\u202b');
    const text = mark + i.toString(16);
    const index = t.stringLiteral(text);
    index.extra = {raw: quote(text), rawValue: text};
    Object.assign(entry.index, index);
  });
  const literals = written.map((e) =>
    e.stamp ? stampName : quote(encodeEntry(e.text, e.key)));
  const [a, n, m, f, c, i, k, s] =
      [0, 1, 2, 3, 4, 5, 6, 7].map(() => hexName());
  out = `var ${stampName} = 'jsjiami.com.v6', ${stampName}_ = ['\u202e${
    stampName}'], ${arrayName} = [${literals.join(', ')}];
(function (${a}, ${n}, ${m}) {
  var ${f} = function (${c}) {
    while (--${c}) {
      ${a}['push'](${a}['shift']());
    }
  };
  ${f}(++${n});
}(${arrayName}, 0x${count.toString(16)}, 0x${(count << 8).toString(16)}));
var ${decoderName} = function (${i}, ${k}) {
  ${i} = ~~'0x'['concat'](${i}['slice'](0x1));
  var ${s} = ${arrayName}[${i}];${
    decodingBody(decoderName, s, k).replace(/\n  /g, '\n')}
};
${body()}
;${stampName} = 'jsjiami.com.v6';
`;
} else {
  const stamp = 'jsjiami.com.v5';
  sojsonStrings.splice(randInt(0, sojsonStrings.length), 0, stamp);
  // The tail reads its strings from the array as well.
  for (const text of ['undefined', 'indexOf', 'jsjiami']) {
    if (!sojsonIndex.has(text)) sojsonStrings.push(text);
  }
  sojsonIndex.clear();
  sojsonStrings.forEach((text, i) => sojsonIndex.set(text, i));
  for (const {index, text} of sojsonReads) {
    index.value = sojsonIndex.get(text);
    index.extra = {raw: '0x' + index.value.toString(16), rawValue: index.value};
  }
  const read = (text) => (helper ? `${helper.name}['${helper.key}']` :
      arrayName) + '[0x' + sojsonIndex.get(text).toString(16) + ']';
  const s = hexName();
  out = `var ${arrayName} = [${sojsonStrings.map(escapeAll).join(', ')}];
${helper ? `var ${helper.name} = {'${helper.key}': ${arrayName}};\n` : ''}${
  body()}
;;(function (${s}) {
  if (typeof ${s} === ${read('undefined')} || ${s}[${read('indexOf')}](${
  read('jsjiami')}) < 0) {
  }
})(${read(stamp)});
`;
}
out = directives + out;
if (process.argv[4] === 'compact') {
  out = generate(parser.parse(out, {sourceType: 'script'}), {compact: true})
      .code;
}
process.stdout.write(out);
