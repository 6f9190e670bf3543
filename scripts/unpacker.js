// The decoder behind 解密 and `bramble unpack`: finds the layers that
// packers and obfuscators wrap around code, anywhere in a text (a page, a
// script with a packed call in the middle, several calls, layers inside
// layers), and puts the code they hold in their place. Everything around a
// layer is kept as it is.
//
// What it takes apart:
// - eval(function(p,a,c,k,e,d){...}(...)) and its (p,a,c,k,e,r) twin, in
//   radix 10, 36, 62 and 95, rebuilt from the literal arguments without
//   running anything when the decoder is one of the published ones;
// - eval / Function / setTimeout wrappers around literal strings, unescape,
//   decodeURIComponent, atob and String.fromCharCode;
// - any other eval(function(...){...}(...)) decoder, JSFuck, AAencode and
//   JJencode, run in a sandbox of their own (brambleSandbox: a fresh global,
//   2 seconds) with eval and Function intercepted, so the code they would
//   run is captured instead;
// - text that is only URL-encoded or only \x / \u escapes;
// - javascript-obfuscator output, handed to deobfuscate() (webcrack) only
//   when it shows that obfuscator's marks.
//
// Entry: unpackText(text) resolves to the decoded text, or to the text
// itself when nothing was found; unpackSummary then tells what was removed
// (empty when nothing was).

var unpackSummary = '';

var Unpacker = (function () {
    'use strict';

    // Layers inside layers are followed this deep, and no further.
    var MAX_DEPTH = 24;

    // ---- Reading JavaScript tokens -------------------------------------

    function isIdentChar(ch) {
        return /[\w$\u0080-\uffff]/.test(ch);
    }

    // The index just past the string literal that starts at `i` (quote
    // char at src[i]), or -1 when it does not end.
    function skipString(src, i) {
        var quote = src[i];
        for (var j = i + 1; j < src.length; j += 1) {
            var ch = src[j];
            if (ch === '\\') {
                j += 1;
            } else if (ch === quote) {
                return j + 1;
            } else if (quote !== '`' && (ch === '\n' || ch === '\r')) {
                return -1;
            }
        }
        return -1;
    }

    // A `/` at `i` starts a regular expression literal when the token
    // before it cannot end an expression.
    function regexAllowedBefore(src, i) {
        var j = i - 1;
        while (j >= 0 && /\s/.test(src[j])) j -= 1;
        if (j < 0) return true;
        var ch = src[j];
        if (/[(,=:[!&|?{};+\-*%<>~^]/.test(ch)) return true;
        if (isIdentChar(ch)) {
            var end = j + 1;
            while (j >= 0 && isIdentChar(src[j])) j -= 1;
            return /^(return|typeof|instanceof|in|of|new|delete|void|throw|case|do|else|yield|await)$/
                .test(src.slice(j + 1, end));
        }
        return false;
    }

    function skipRegex(src, i) {
        var inClass = false;
        for (var j = i + 1; j < src.length; j += 1) {
            var ch = src[j];
            if (ch === '\\') {
                j += 1;
            } else if (ch === '\n' || ch === '\r') {
                return -1;
            } else if (inClass) {
                if (ch === ']') inClass = false;
            } else if (ch === '[') {
                inClass = true;
            } else if (ch === '/') {
                j += 1;
                while (j < src.length && /[a-z]/i.test(src[j])) j += 1;
                return j;
            }
        }
        return -1;
    }

    // Where the string, template, comment or regular expression that starts
    // at `i` ends (the index just past it); `i` itself when none starts
    // there; -1 when it does not end.
    function skipNonCode(src, i) {
        var ch = src[i];
        if (ch === '"' || ch === '\'' || ch === '`') return skipString(src, i);
        if (ch !== '/') return i;
        if (src[i + 1] === '/') return src.indexOf('\n', i);
        if (src[i + 1] === '*') {
            var close = src.indexOf('*/', i + 2);
            return close < 0 ? -1 : close + 2;
        }
        return regexAllowedBefore(src, i) ? skipRegex(src, i) : i;
    }

    // The index of the bracket that closes the one at `open`, skipping
    // strings, templates, comments and regular expressions; -1 when it is
    // not closed.
    function matchBracket(src, open) {
        var closers = [];
        var pairs = {'(': ')', '[': ']', '{': '}'};
        for (var i = open; i < src.length; i += 1) {
            var skipped = skipNonCode(src, i);
            if (skipped < 0) return -1;
            if (skipped > i) {
                i = skipped - 1;
                continue;
            }
            var ch = src[i];
            if (pairs[ch]) {
                closers.push(pairs[ch]);
            } else if (ch === ')' || ch === ']' || ch === '}') {
                if (closers.pop() !== ch) return -1;
                if (closers.length === 0) return i;
            }
        }
        return -1;
    }

    // The value of the string literal at src[i..end), quotes included.
    function stringValue(literal) {
        var body = literal.slice(1, -1);
        return body.replace(
            /\\(?:x([0-9a-fA-F]{2})|u([0-9a-fA-F]{4})|u\{([0-9a-fA-F]+)\}|([0-7]{1,3})|(\r\n|[\s\S]))/g,
            function (all, hex, u4, ucp, octal, other) {
                if (hex) return String.fromCharCode(parseInt(hex, 16));
                if (u4) return String.fromCharCode(parseInt(u4, 16));
                if (ucp) return String.fromCodePoint(parseInt(ucp, 16));
                if (octal) {
                    if (octal === '0') return '\0';
                    return String.fromCharCode(parseInt(octal, 8) & 0xff);
                }
                switch (other) {
                    case 'n': return '\n';
                    case 'r': return '\r';
                    case 't': return '\t';
                    case 'b': return '\b';
                    case 'f': return '\f';
                    case 'v': return '\v';
                    case '\n': case '\r': case '\r\n':
                    case '\u2028': case '\u2029': return '';
                    default: return other;
                }
            });
    }

    // A small reader over an argument list: literals, numbers, commas.
    function Reader(src, pos) {
        this.src = src;
        this.pos = pos;
    }
    Reader.prototype.blank = function () {
        var m = /^(?:\s|\/\*[\s\S]*?\*\/)*/.exec(this.src.slice(this.pos, this.pos + 4096));
        this.pos += m[0].length;
    };
    Reader.prototype.take = function (token) {
        this.blank();
        if (this.src.startsWith(token, this.pos)) {
            this.pos += token.length;
            return true;
        }
        return false;
    };
    Reader.prototype.atEnd = function (limit) {
        this.blank();
        return this.pos >= limit;
    };
    // One string literal, or several joined by +; null when there is none.
    Reader.prototype.string = function () {
        this.blank();
        var ch = this.src[this.pos];
        if (ch !== '"' && ch !== '\'' && ch !== '`') return null;
        var end = skipString(this.src, this.pos);
        if (end < 0) return null;
        var literal = this.src.slice(this.pos, end);
        if (ch === '`' && literal.indexOf('${') >= 0) return null;
        this.pos = end;
        var value = stringValue(literal);
        var save = this.pos;
        if (this.take('+')) {
            var rest = this.string();
            if (rest !== null) return value + rest;
        }
        this.pos = save;
        return value;
    };
    Reader.prototype.number = function () {
        this.blank();
        var m = /^(?:0[xX][0-9a-fA-F]+|\d+)/.exec(this.src.slice(this.pos, this.pos + 32));
        if (!m) return null;
        this.pos += m[0].length;
        return Number(m[0]);
    };

    // ---- Packed p,a,c,k,e,d code ----------------------------------------

    var PACKED_HEAD = /^function\s*\(\s*p\s*,\s*a\s*,\s*c\s*,\s*k\s*,\s*e\s*,\s*([dr])\s*\)\s*\{/;

    // The code functions of the published packers, written without blanks,
    // with what each makes of a number in radix a.
    function base62(c, a) {
        return (c < a ? '' : base62(Math.floor(c / a), a)) +
            ((c = c % a) > 35 ? String.fromCharCode(c + 29) : c.toString(36));
    }
    function base95(c, a) {
        return (c < a ? '' : base95(Math.floor(c / a), a)) +
            String.fromCharCode(c % a + 161);
    }
    var ENCODERS = {
        'String': function (c) { return String(c); },
        'function(c){returnc}': function (c) { return String(c); },
        'function(c){returnc.toString(36)}': function (c) { return c.toString(36); },
        'function(c){returnc.toString(a)}': function (c, a) { return c.toString(a); },
        'function(c){return(c<a?\'\':e(parseInt(c/a)))+((c=c%a)>35?String.fromCharCode(c+29):c.toString(36))}': base62,
        'function(c){return(c<a?"":e(parseInt(c/a)))+((c=c%a)>35?String.fromCharCode(c+29):c.toString(36))}': base62,
        'function(c){return(c<a?\'\':e(c/a))+String.fromCharCode(c%a+161)}': base95,
        'function(c){return(c<a?"":e(c/a))+String.fromCharCode(c%a+161)}': base95
    };

    // The rest of the decoder after `e=...;`, as squeeze() leaves it, with D
    // for the name of the last parameter, and how it replaces: 'word' and
    // 'high' build a table first and replace every code in one pass, 'slow'
    // and 'slow-high' replace one code after the other.
    var WORD = '\'\\\\w+\'';
    var HIGH = '\'[\\\\xa1-\\\\xff]+\'';
    var LOOP = 'while(c--)if(k[c])p=p.replace(new RegExp(\'\\\\b\'+e(c)+\'\\\\b\',\'g\'),k[c]);returnp';
    var LOOP_BRACED = 'while(c--){if(k[c]){p=p.replace(new RegExp(\'\\\\b\'+e(c)+\'\\\\b\',\'g\'),k[c])}}returnp';
    var LOOP_HIGH = 'while(c--)if(k[c])p=p.replace(new RegExp(e(c),\'g\'),k[c]);returnp';
    function fastHead(word, key) {
        return 'if(!\'\'.replace(/^/,String)){while(c--)D[' + key + ']=k[c]||' + key +
            ';k=[function(e){returnD[e]}];e=function(){return' + word + '};c=1};';
    }
    var BODIES = {};
    [['e(c)', WORD, LOOP, 'word'], ['e(c)', WORD, LOOP_BRACED, 'word'],
     ['c', WORD, LOOP, 'word'], ['e(c)', HIGH, LOOP_HIGH, 'high']].forEach(function (shape) {
        BODIES[fastHead(shape[1], shape[0]) + shape[2]] = shape[3];
    });
    BODIES[LOOP] = 'slow';
    BODIES[LOOP_BRACED] = 'slow';
    BODIES[LOOP_HIGH] = 'slow-high';
    var OLD_BODY = 'while(c--)if(k[c])p=p.replace(new RegExp(\'\\\\b\'+c.toString(a)+\'\\\\b\',\'g\'),k[c]);returnp';

    // Blanks outside string literals removed, so that layouts compare alike.
    function squeeze(code) {
        var out = '';
        for (var i = 0; i < code.length; i += 1) {
            var ch = code[i];
            if (ch === '"' || ch === '\'') {
                var end = skipString(code, i);
                if (end < 0) return null;
                out += code.slice(i, end);
                i = end - 1;
            } else if (!/\s/.test(ch)) {
                out += ch;
            }
        }
        return out.replace(/;}/g, '}').replace(/;+$/, '');
    }

    // How the decoder at body (its text between the braces) rebuilds its
    // text: {encode, mode}, or null when it is not a published one.
    function knownDecoder(body, param) {
        var flat = squeeze(body);
        if (flat === null) return null;
        flat = flat.split(param + '[').join('D[');
        if (flat === OLD_BODY) {
            return {encode: function (c, a) { return c.toString(a); }, mode: 'slow'};
        }
        var m = /^e=(String|function\(c\)\{return[^}]*\}|function\(c\)\{return\(c<a\?[^}]*\})[;,]/.exec(flat);
        if (!m || !ENCODERS[m[1]]) return null;
        var rest = flat.slice(m[0].length);
        var mode = BODIES[rest];
        if (!mode) return null;
        return {encode: ENCODERS[m[1]], mode: mode};
    }

    // The arguments of a packed call: p, a, c, k (split at '|'), then the
    // optional e and d. Null when they are not literals.
    function packedArguments(src, open, close) {
        var r = new Reader(src, open + 1);
        var payload = r.string();
        if (payload === null || !r.take(',')) return null;
        var radix = r.number();
        if (radix === null || !r.take(',')) return null;
        var count = r.number();
        if (count === null || !r.take(',')) return null;
        var words = r.string();
        if (words === null) return null;
        if (!(r.take('.') && r.take('split') && r.take('(') && r.string() === '|' && r.take(')'))) {
            return null;
        }
        if (r.take(',')) {
            if (r.number() === null || !r.take(',') || !r.take('{') || !r.take('}')) return null;
        }
        if (!r.atEnd(close)) return null;
        return {payload: payload, radix: radix, count: count, words: words.split('|')};
    }

    function rebuild(args, decoder) {
        var p = args.payload;
        var a = args.radix;
        var c = args.count;
        var k = args.words;
        var encode = decoder.encode;
        if (decoder.mode === 'word' || decoder.mode === 'high') {
            // A plain object, as the decoder's own d: a word that is no code
            // becomes what d gives for it, as it would there.
            var d = {};
            while (c--) {
                var code = encode(c, a);
                d[code] = k[c] || code;
            }
            var pattern = decoder.mode === 'word' ? /\b\w+\b/g : /[\xa1-\xff]+/g;
            return p.replace(pattern, function (word) {
                return d[word];
            });
        }
        while (c--) {
            if (k[c]) {
                var re = decoder.mode === 'slow-high'
                    ? new RegExp(escapeRegExp(encode(c, a)), 'g')
                    : new RegExp('\\b' + escapeRegExp(encode(c, a)) + '\\b', 'g');
                var word = k[c];
                p = p.replace(re, function () { return word; });
            }
        }
        return p;
    }

    function escapeRegExp(s) {
        return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    }

    // ---- The sandbox ----------------------------------------------------

    // Installed in the sandbox's fresh global before the code runs: eval,
    // Function (also as every function's constructor) and the timers record
    // the code they are given instead of running it, and document.write and
    // writeln record what they are given. Short functions that only hand back
    // a value ("return eval", return "...") do run, since encoders build
    // their payload with them. The first capture ends the run; writes do
    // not, and what was written counts even when the code fails afterwards
    // (it was written for a browser). The stand-ins say they are native code
    // to code that checks. Code that captures nothing but yields a string
    // (JSFuck written without its eval) gives that string.
    var SANDBOX_PRELUDE = [
        'var __bramble = (function (g) {',
        '  var captured = [];',
        '  var written = [];',
        '  var RealFunction = Function;',
        '  var realEval = eval;',
        '  var realToString = RealFunction.prototype.toString;',
        '  var STOP = {};',
        '  var natives = new Map();',
        '  function native(fn, name) {',
        '    natives.set(fn, "function " + name + "() {\\n    [native code]\\n}");',
        '    return fn;',
        '  }',
        '  function capture(code) {',
        '    captured.push(String(code));',
        '    throw STOP;',
        '  }',
        '  function FakeFunction() {',
        '    var body = arguments.length ? String(arguments[arguments.length - 1]) : "";',
        '    var real = RealFunction.apply(null, arguments);',
        '    if (/^\\s*return\\b/.test(body)) return real;',
        '    return function () { capture(body); };',
        '  }',
        '  native(FakeFunction, "Function");',
        '  FakeFunction.prototype = RealFunction.prototype;',
        '  Object.defineProperty(RealFunction.prototype, "constructor",',
        '      {value: FakeFunction, writable: true, configurable: true});',
        '  Object.defineProperty(RealFunction.prototype, "toString", {',
        '    value: native(function toString() {',
        '      return natives.has(this) ? natives.get(this) : realToString.call(this);',
        '    }, "toString"), writable: true, configurable: true});',
        '  g.Function = FakeFunction;',
        '  g.eval = native(function (code) {',
        '    if (typeof code !== "string") return code;',
        '    capture(code);',
        '  }, "eval");',
        '  g.setTimeout = native(function (code) {',
        '    if (typeof code === "string") capture(code);',
        '  }, "setTimeout");',
        '  g.setInterval = native(function (code) {',
        '    if (typeof code === "string") capture(code);',
        '  }, "setInterval");',
        '  function write(end) {',
        '    return function () {',
        '      written.push(Array.prototype.join.call(arguments, "") + end);',
        '    };',
        '  }',
        '  g.document = {',
        '    write: native(write(""), "write"),',
        '    writeln: native(write("\\n"), "writeln"),',
        '    open: function () { return g.document; },',
        '    close: function () {}',
        '  };',
        '  g.window = g.self = g.top = g.parent = g;',
        '  return {run: function (code) {',
        '    var value;',
        '    try {',
        '      value = realEval(code);',
        '    } catch (e) {',
        '      if (e !== STOP && !written.length) throw e;',
        '    }',
        '    if (captured.length) return {code: captured[captured.length - 1], how: "eval"};',
        '    if (written.length) return {code: written.join(""), how: "write"};',
        '    if (typeof value === "string") return {code: value, how: "value"};',
        '    return null;',
        '  }};',
        '})(this);'
    ].join('\n');

    // Why sandboxed decoders failed, in this run.
    var failures = [];

    // What `code` would run or write, captured in the sandbox: {code, how},
    // how being 'eval' for code handed to eval, Function or a timer, 'write'
    // for what went to document.write, 'value' for a string it yielded; or
    // null (with the reason kept in failures when the sandbox failed, unless
    // `quiet`).
    function captureInSandbox(code, quiet) {
        var result;
        try {
            result = brambleSandbox(SANDBOX_PRELUDE + '\n__bramble.run(' + JSON.stringify(code) + ');');
        } catch (e) {
            if (!quiet) failures.push(String(e && e.message || e));
            return null;
        }
        if (typeof result !== 'string') return null;
        var captured = JSON.parse(result);
        if (!captured || typeof captured.code !== 'string') return null;
        return captured;
    }

    // ---- Finding layers in a text ---------------------------------------

    var WRAPPER_START = /\b(eval|Function|setTimeout|setInterval|document\.writeln|document\.write)\s*\(/g;

    // A decoded layer: where it was, what it held, and its kind.
    function Layer(start, end, code, kind) {
        this.start = start;
        this.end = end;
        this.code = code;
        this.kind = kind;
    }

    function decodedArgument(src, open, close) {
        var r = new Reader(src, open + 1);
        var direct = r.string();
        if (direct !== null && r.atEnd(close)) return direct;
        var kinds = {
            'unescape': function (s) { return unescape(s); },
            'decodeURIComponent': function (s) { return decodeURIComponent(s); },
            'decodeURI': function (s) { return decodeURI(s); },
            'atob': base64,
            'window.atob': base64
        };
        r = new Reader(src, open + 1);
        r.blank();
        var m = /^(unescape|decodeURIComponent|decodeURI|window\.atob|atob|String\.fromCharCode)\s*\(/
            .exec(src.slice(r.pos, r.pos + 40));
        if (!m) return null;
        var innerOpen = r.pos + m[0].length - 1;
        var innerClose = matchBracket(src, innerOpen);
        if (innerClose < 0) return null;
        var after = new Reader(src, innerClose + 1);
        if (!after.atEnd(close)) return null;
        if (m[1] === 'String.fromCharCode') {
            var codes = [];
            var nr = new Reader(src, innerOpen + 1);
            while (!nr.atEnd(innerClose)) {
                var n = nr.number();
                if (n === null) return null;
                codes.push(n);
                if (!nr.take(',') && !nr.atEnd(innerClose)) return null;
            }
            return codes.length ? String.fromCharCode.apply(null, codes) : null;
        }
        var ir = new Reader(src, innerOpen + 1);
        var s = ir.string();
        if (s === null || !ir.atEnd(innerClose)) return null;
        try {
            return kinds[m[1]](s);
        } catch (e) {
            return null;
        }
    }

    // atob, which the decoder's global does not always have: each
    // character for a byte; throws on what is not base64.
    function base64(text) {
        var digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
        var s = text.replace(/[\t\n\f\r ]/g, '').replace(/={1,2}$/, '');
        if (s.length % 4 === 1 || /[^A-Za-z0-9+\/]/.test(s)) throw new Error('not base64');
        var out = '';
        var bits = 0;
        var value = 0;
        for (var i = 0; i < s.length; i += 1) {
            value = (value << 6) | digits.indexOf(s[i]);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += String.fromCharCode((value >> bits) & 0xff);
            }
        }
        return out;
    }

    // The string arguments of Function(...) or new Function(...), or null.
    function functionArguments(src, open, close) {
        var r = new Reader(src, open + 1);
        var args = [];
        while (!r.atEnd(close)) {
            var s = r.string();
            if (s === null) return null;
            args.push(s);
            if (!r.take(',') && !r.atEnd(close)) return null;
        }
        return args.length ? args : null;
    }

    function previousChar(src, i) {
        var j = i - 1;
        while (j >= 0 && /\s/.test(src[j])) j -= 1;
        return j >= 0 ? src[j] : '';
    }

    // Which of the (sorted) positions lie in code, not inside a string,
    // template, comment or regular expression.
    function positionsInCode(src, positions) {
        var inCode = new Set();
        var special = /["'`\/]/g;
        var next = 0;
        var i = 0;
        while (next < positions.length) {
            special.lastIndex = i;
            var found = special.exec(src);
            var at = found ? found.index : src.length;
            while (next < positions.length && positions[next] < at) {
                if (positions[next] >= i) inCode.add(positions[next]);
                next += 1;
            }
            if (!found) break;
            var skipTo = skipNonCode(src, at);
            if (skipTo === at) skipTo = at + 1;  // a division
            // Whatever does not end runs to the end of the text.
            if (skipTo < 0) skipTo = src.length;
            while (next < positions.length && positions[next] < skipTo) next += 1;
            i = Math.max(skipTo, at + 1);
        }
        return inCode;
    }

    // The layers of wrappers and packed calls in src, in order, not
    // overlapping.
    function findWrappers(src) {
        var candidates = [];
        var m;
        WRAPPER_START.lastIndex = 0;
        while ((m = WRAPPER_START.exec(src)) !== null) {
            if (previousChar(src, m.index) !== '.') candidates.push(m);
        }
        if (!candidates.length) return [];
        var inCode = positionsInCode(src, candidates.map(function (c) { return c.index; }));
        var layers = [];
        var from = 0;
        for (var n = 0; n < candidates.length; n += 1) {
            m = candidates[n];
            var start = m.index;
            if (start < from || !inCode.has(start)) continue;
            var open = start + m[0].length - 1;
            var close = matchBracket(src, open);
            if (close < 0) continue;
            var layer = m[1] === 'eval' ? evalLayer(src, start, open, close)
                : m[1] === 'Function' ? functionLayer(src, start, open, close)
                : m[1].startsWith('document.') ? documentWriteLayer(src, start, open, close, m[1])
                : timerLayer(src, start, open, close, m[1]);
            if (layer) {
                layers.push(layer);
                from = layer.end;
            }
        }
        return layers;
    }

    // JSFuck-like statements: []["filter"]["constructor"]("code")() and
    // the like, made of []()!+ and string literals, that hand code to the
    // Function constructor. Each runs in the sandbox; one that captures
    // code is a layer.
    var STATEMENT_START = /(?:^|[;{}\n])[ \t]*[\[(]/g;

    // Where the run of []()!+ and string literals that starts at `i` ends
    // as a whole statement, with whether it holds a literal; null when it is
    // no such statement.
    function jsfuckStatementEnd(src, i) {
        var depth = 0;
        var literal = false;
        var lastClose = -1;
        for (var j = i; j < src.length; j += 1) {
            var ch = src[j];
            if (ch === '"' || ch === '\'') {
                var end = skipString(src, j);
                if (end < 0) return null;
                literal = true;
                j = end - 1;
            } else if (ch === '[' || ch === '(') {
                depth += 1;
            } else if (ch === ']' || ch === ')') {
                depth -= 1;
                if (depth < 0) return null;
                if (depth === 0) lastClose = j;
            } else if (ch === '!' || ch === '+' || ch === ' ' || ch === '\t' ||
                       ((ch === '\n' || ch === '\r') && depth > 0)) {
                continue;
            } else {
                break;
            }
        }
        if (depth !== 0 || lastClose < 0 || src[lastClose] !== ')') return null;
        var after = lastClose + 1;
        while (src[after] === ' ' || src[after] === '\t') after += 1;
        if (after < src.length && !/[;\n\r}]/.test(src[after])) return null;
        return {end: lastClose + 1, literal: literal};
    }

    function findConstructorCalls(src) {
        if (!/constructor|\]\s*\[/.test(src)) return [];
        var starts = [];
        var m;
        STATEMENT_START.lastIndex = 0;
        while ((m = STATEMENT_START.exec(src)) !== null) {
            starts.push(m.index + m[0].length - 1);
            STATEMENT_START.lastIndex = m.index + m[0].length;
        }
        if (!starts.length) return [];
        var inCode = positionsInCode(src, starts);
        var layers = [];
        var from = 0;
        for (var n = 0; n < starts.length; n += 1) {
            var start = starts[n];
            if (start < from || !inCode.has(start)) continue;
            var found = jsfuckStatementEnd(src, start);
            if (!found) continue;
            var text = src.slice(start, found.end);
            if (text.indexOf('](') < 0 || !(found.literal || text.length > 40)) continue;
            var captured = captureInSandbox(text, true);
            if (captured === null || captured.how === 'value' || captured.code === text) continue;
            layers.push(captured.how === 'write' ? writeLayer(start, found.end, captured.code)
                        : new Layer(start, found.end, captured.code, 'JSFuck'));
            from = found.end;
        }
        return layers;
    }

    // The layers of both finders, in order, not overlapping.
    function findLayers(src) {
        var all = findWrappers(src).concat(findConstructorCalls(src));
        all.sort(function (x, y) { return x.start - y.start; });
        var layers = [];
        var from = 0;
        all.forEach(function (layer) {
            if (layer.start >= from) {
                layers.push(layer);
                from = layer.end;
            }
        });
        return layers;
    }

    function evalLayer(src, start, open, close) {
        var inner = new Reader(src, open + 1);
        inner.blank();
        var argStart = inner.pos;
        var head = PACKED_HEAD.exec(src.slice(argStart, argStart + 200));
        var args = null;
        if (head) {
            var braceOpen = argStart + head[0].length - 1;
            var braceClose = matchBracket(src, braceOpen);
            if (braceClose < 0) return null;
            var callOpen = new Reader(src, braceClose + 1);
            if (callOpen.take('(')) {
                var argsOpen = callOpen.pos - 1;
                var argsClose = matchBracket(src, argsOpen);
                if (argsClose >= 0 && new Reader(src, argsClose + 1).atEnd(close)) {
                    args = packedArguments(src, argsOpen, argsClose);
                }
            }
            var decoder = knownDecoder(src.slice(braceOpen + 1, braceClose), head[1]);
            if (decoder && args) {
                // A rebuild that leaves the payload as it was has decoded
                // nothing: then the decoder itself has its say.
                var rebuilt = rebuild(args, decoder);
                if (rebuilt !== args.payload) {
                    return new Layer(start, close + 1, rebuilt, 'p,a,c,k,e,d');
                }
            }
        }
        if (head || /^\(*\s*function\b/.test(src.slice(argStart, argStart + 64))) {
            var layerText = src.slice(start, close + 1);
            var captured = captureInSandbox(layerText);
            if (captured === null) return null;
            if (captured.how === 'write') return writeLayer(start, close + 1, captured.code);
            if (captured.code === layerText || (args && captured.code === args.payload)) {
                failures.push('the decoder gave back its text undecoded');
                return null;
            }
            return new Layer(start, close + 1, captured.code, head ? 'p,a,c,k,e,d' : 'eval');
        }
        var code = decodedArgument(src, open, close);
        if (code === null) return null;
        return new Layer(start, close + 1, code, 'eval');
    }

    // document.write(unescape("...")) and the like: what is written, as a
    // layer that holds HTML (decoded as a page in its turn).
    function documentWriteLayer(src, start, open, close, name) {
        var direct = new Reader(src, open + 1);
        if (direct.string() !== null && direct.atEnd(close)) return null;
        var html = decodedArgument(src, open, close);
        if (html === null) return null;
        return writeLayer(start, close + 1, name === 'document.writeln' ? html + '\n' : html);
    }

    function writeLayer(start, end, html) {
        var layer = new Layer(start, end, writeCall(html), 'document.write');
        layer.html = html;
        return layer;
    }

    // document.write with the HTML as a literal, safe inside a script
    // element.
    function writeCall(html) {
        return 'document.write(' + JSON.stringify(html).replace(/<\//g, '<\\/') + ')';
    }

    // The HTML that `code` writes when it is nothing but document.write
    // calls with literal strings; null otherwise.
    function onlyWrites(code) {
        var r = new Reader(code, 0);
        var html = '';
        var calls = 0;
        for (;;) {
            while (r.take(';')) {}
            if (r.atEnd(code.length)) break;
            var m = /^document\.write(ln)?\s*\(/.exec(code.slice(r.pos, r.pos + 40));
            if (!m) return null;
            r.pos += m[0].length;
            var s = r.string();
            if (s === null || !r.take(')')) return null;
            html += m[1] ? s + '\n' : s;
            calls += 1;
        }
        return calls ? html : null;
    }

    // Bundles make small functions from strings for their own use
    // (Function("return this")()); those are not layers.
    function substantial(code) {
        var text = code.trim();
        // `return (function () {}.constructor("return this")())`: a short
        // lookup of the global object, as obfuscators write it.
        if (/^return\b[^;\n]*;?$/.test(text) && text.length < 120) return false;
        return text.length >= 40 || /[;\n]/.test(text);
    }

    // Function("...")() runs its body at once; new Function(...) without a
    // call becomes the function it makes.
    function functionLayer(src, start, open, close) {
        var args = functionArguments(src, open, close);
        if (!args) return null;
        var begin = start;
        var isNew = /\bnew\s+$/.exec(src.slice(Math.max(0, start - 16), start));
        if (isNew) begin = start - isNew[0].length;
        var body = args.pop();
        if (!substantial(body)) return null;
        var fn = '(function (' + args.join(', ') + ') {\n' + body + '\n})';
        var r = new Reader(src, close + 1);
        if (args.length === 0 && r.take('(') && r.take(')')) {
            return new Layer(begin, r.pos, fn + '()', 'Function');
        }
        var made = new Layer(begin, close + 1, fn, 'Function');
        // What it makes is called or handed on where it stands.
        made.expression = true;
        return made;
    }

    function timerLayer(src, start, open, close, name) {
        var r = new Reader(src, open + 1);
        var code = r.string();
        if (code === null || !substantial(code)) return null;
        var rest = src.slice(r.pos, close);
        if (!/^\s*(,[\s\S]*)?$/.test(rest)) return null;
        return new Layer(start, close + 1,
                         name + '(function () {\n' + code + '\n}' + rest + ')', name);
    }

    // ---- Whole-text encodings -------------------------------------------

    function wholeTextLayer(src) {
        var text = src.trim();
        if (text.length < 8) return null;
        var kind = null;
        if (/^[\[\]()!+\s;]+$/.test(text) && text.length > 40) {
            kind = 'JSFuck';
        } else if (text.indexOf('\uff9f\u03c9\uff9f\uff89') >= 0 && text.indexOf('\uff9f\u0414\uff9f') >= 0) {
            kind = 'AAencode';
        } else if (/^[\w$]+\s*=\s*~\s*\[\s*\]\s*;\s*[\w$]+\s*=\s*\{\s*___\s*:\s*\+\+/.test(text)) {
            kind = 'JJencode';
        }
        if (kind) {
            var captured = captureInSandbox(text);
            if (captured === null || captured.code.trim() === text) return null;
            return {code: captured.code, kind: kind};
        }
        if (/^(?:\\x[0-9a-fA-F]{2}|\\u[0-9a-fA-F]{4}|\\u\{[0-9a-fA-F]+\})+$/.test(text)) {
            return {code: stringValue('"' + text + '"'), kind: 'escapes'};
        }
        if (!/\s/.test(text) && /%[0-9a-fA-F]{2}/.test(text) &&
            (text.match(/%(?:[0-9a-fA-F]{2}|u[0-9a-fA-F]{4})/g) || []).length * 3 >= text.length / 4) {
            var decoded;
            try {
                decoded = decodeURIComponent(text);
            } catch (e) {
                decoded = unescape(text);
            }
            if (decoded !== text) return {code: decoded, kind: 'URL'};
        }
        return null;
    }

    // ---- javascript-obfuscator ------------------------------------------

    // Its string array function, which redefines itself to hand back the
    // array (see redefinitionMarks); its rotation loop; its base64 alphabet.
    var OBFUSCATOR_MARKS = [
        /\[\s*(['"])push\1\s*\]\s*\(\s*[\w$\u0080-\uffff]+\s*\[\s*(['"])shift\2\s*\]\s*\(\s*\)\s*\)/,
        /abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\+\/=/
    ];

    // `f = function () { return a; }; return f();`, found from its `=`:
    // a pattern that began with the name would be tried at every word of a
    // text of megabytes. Names may hold any letter (`自定义a`, as the
    // obfuscator's name prefix gives them).
    var REDEFINITION = /=\s*function\s*\(\s*\)\s*\{\s*return\s+([\w$\u0080-\uffff]+)\s*;?\s*\}\s*;?\s*return\s+([\w$\u0080-\uffff]+)\s*\(\s*\)/g;

    // The marks a function that redefines itself gives, in one pass over
    // the text: one, and two where it declares the array of strings it
    // hands back (`function f() { var a = ['...', ...]; f = function ()
    // { return a; }; return f(); }`, ten strings or more), as only the
    // obfuscator's string array function does.
    function redefinitionMarks(src) {
        var marks = 0;
        var m;
        REDEFINITION.lastIndex = 0;
        while ((m = REDEFINITION.exec(src)) !== null) {
            var name = m[2];
            var end = m.index;
            while (end > 0 && /\s/.test(src[end - 1])) end -= 1;
            if (src.slice(end - name.length, end) !== name ||
                isIdentChar(src[end - name.length - 1] || ' ')) {
                continue;
            }
            if (declaresStore(src, name, m[1], end - name.length)) return 2;
            marks = 1;
        }
        return marks;
    }

    function declaresStore(src, name, array, before) {
        var head = 'function ' + name + '(';
        var at = src.lastIndexOf(head, before);
        if (at < 0 || (at > 0 && isIdentChar(src[at - 1]))) return false;
        var open = src.indexOf('{', at + head.length);
        if (open < 0 || open > at + head.length + 20) return false;
        var declared = new RegExp('^\\s*(?:var|let|const)\\s+' + array.replace(/\$/g, '\\$') +
                                  '\\s*=\\s*(?=\\[)').exec(src.slice(open + 1, open + 200));
        if (!declared) return false;
        // Ten strings at least, as a store holds.
        var list = STRING_ARRAY.exec(src.slice(open + 1 + declared[0].length,
                                               open + 1 + declared[0].length + 4000));
        return !!list && list.index === 0;
    }

    function hasObfuscatorMarks(src) {
        var hits = redefinitionMarks(src);
        for (var i = 0; i < OBFUSCATOR_MARKS.length; i += 1) {
            if (OBFUSCATOR_MARKS[i].test(src)) hits += 1;
        }
        return (hits > 0 && /\b_0x[0-9a-f]{4,}\b/.test(src)) || hits >= 2;
    }

    // ---- Other string arrays --------------------------------------------

    // What the other string-array obfuscators leave: their stamps, arrays
    // of many strings, many calls with a number and a short key, js-confuser's
    // lookup of the global object. Only such text pays for the syntax tree.
    var STRING_ARRAY = /\[\s*(?:"(?:[^"\\\n]|\\.){0,300}"|'(?:[^'\\\n]|\\.){0,300}')(?:\s*,\s*(?:"(?:[^"\\\n]|\\.){0,300}"|'(?:[^'\\\n]|\\.){0,300}')){9}/;
    // A decoder's call: a hex index (`_0x2ae1(0x1c)`, `_0x2ae1('0x1c')`), a
    // number with a short key (`_0x14c165(916, 'K$P5')`), or an index behind
    // a direction mark with a key (`_0x284d('\u202e31', 'nq@F')`).
    var LITERAL_CALL = /[\w$\u0080-\uffff]\(\s*(?:-?0x[0-9a-fA-F]+|(['"])\W?0x[0-9a-fA-F]+\1|-?\d{2,}\s*,\s*(['"])[^'"\n]{1,8}\2|(['"])[\u202a-\u202e][0-9a-fA-F]+\3\s*,\s*(['"])[^'"\n]{1,8}\4)\s*[,)]/g;

    // An array of literals, strings among them, that the code reads by
    // literal index again and again in place of the literals themselves
    // (js-confuser's duplicate literals): `const k = [0, "length", 2]; ...
    // s[k[1]] * k[2]`, with `true` written `!0x0` and `undefined` among them.
    var ARRAY_START = /[\w$]\s*=\s*\[/g;
    var LITERAL = '(?:-?(?:0x[0-9a-fA-F]+|\\d+(?:\\.\\d+)?)|"(?:[^"\\\\\\n]|\\\\.){0,300}"|' +
        "'(?:[^'\\\\\\n]|\\\\.){0,300}'|true|false|null|undefined|!(?:0x)?[01]|void 0(?:x0)?)";
    var LITERAL_LIST = new RegExp('\\[\\s*' + LITERAL + '(?:\\s*,\\s*' + LITERAL + '){4,}\\s*\\]', 'y');
    var LITERAL_ARRAYS_TRIED = 20;
    var GUESS_CALL_SPACING = 20000;
    var LITERAL_ARRAY_READS = 8;

    function readsLiteralArray(src) {
        ARRAY_START.lastIndex = 0;
        var tried = 0;
        var m;
        while (tried < LITERAL_ARRAYS_TRIED && (m = ARRAY_START.exec(src)) !== null) {
            var open = m.index + m[0].length - 1;
            LITERAL_LIST.lastIndex = open;
            var list = LITERAL_LIST.exec(src);
            if (!list || !/["']/.test(list[0])) continue;
            tried += 1;
            var name = /[\w$]+$/.exec(src.slice(Math.max(0, m.index - 80), m.index + 1))[0];
            // Minified code gives its one- and two-letter names to a new
            // variable in every function: counting them in the text says
            // nothing about this array.
            if (name.length < 3) continue;
            if (countIndexReads(src, name, LITERAL_ARRAY_READS) >= LITERAL_ARRAY_READS) return true;
        }
        return false;
    }

    // Whether the callee whose name ends at `end` (exclusive) is a member or
    // follows `new`.
    function calledAsMethodOrConstructor(src, end) {
        var start = end;
        while (start > 0 && /[\w$\u0080-\uffff]/.test(src.charAt(start - 1))) start -= 1;
        var before = src.slice(Math.max(0, start - 8), start);
        return /\.\s*$/.test(before) || /(?:^|[^\w$])new\s+$/.test(before);
    }

    // How many times `name[<number>]` stands in src, counting up to `enough`.
    function countIndexReads(src, name, enough) {
        var needle = name + '[';
        var count = 0;
        for (var at = src.indexOf(needle); at >= 0 && count < enough;
             at = src.indexOf(needle, at + needle.length)) {
            if (at > 0 && /[\w$]/.test(src.charAt(at - 1))) continue;
            if (/^(?:0x[0-9a-fA-F]+|\d+)\]/.test(src.slice(at + needle.length, at + needle.length + 12))) {
                count += 1;
            }
        }
        return count;
    }

    // Five string literals of letters written wholly in escapes, near each
    // other.
    var ESCAPED_STRINGS = /(?:(["'])(?:\\x[2-7][0-9a-fA-F]|\\u00[2-7][0-9a-fA-F]){2,}\1[^"']{0,200}){5}/;

    // Strings written in pieces (`"__inde"+"nt_cou"+"nt"`), a join at least
    // every kilobyte and twenty in all: js-confuser's string splitting. A
    // person splits a long string over lines now and then.
    var STRING_JOIN = /(["'])(?:[^"'\\\n]|\\.){0,60}\1(?=\s*\+\s*["'])/g;

    function splitsStrings(src) {
        var enough = Math.max(20, Math.ceil(src.length / 1000));
        var count = 0;
        STRING_JOIN.lastIndex = 0;
        while (count < enough && STRING_JOIN.exec(src) !== null) count += 1;
        return count >= enough;
    }

    // js-confuser's masked variables: a rest array cut to the parameter
    // count first (`function (...M) { M["length"] = 1;`), or given slots no
    // arguments fill (`M[-89] = 0`, `M[46] = 0`, `M["b"] = 0`, `M.b = 0`).
    var MASKED_CUT = /\(\s*\.\.\.([\w$]+)\s*\)\s*\{\s*\1\s*(?:\[\s*(["'])length\2\s*\]|\.\s*length)\s*=\s*\d+\s*;/;
    var MASKED_SLOT = /\(\s*\.\.\.([\w$]+)\s*\)\s*\{[^{}]{0,80}?\1\s*(?:\[\s*(?:-\d+|\d{2,}|"[\w$]+")\s*\]|\.[\w$]+)\s*=[^=]/;
    // Its opaque predicates and dead code: `!("YJPhLE" in dummy)` and
    // `if ("jRpgzh" in dummy)`, where `function dummy() {}` is empty; twice
    // on the same function.
    var EMPTY_FUNCTION = /function\s+([\w$]+)\s*\(\s*\)\s*\{\s*\}/g;
    var IN_TEST = /(?:!\s*\(|\bif\s*\()\s*(["'])[\w$]{1,40}\1\s*in\s+([\w$]+)\s*\)/g;

    function testsEmptyFunction(src) {
        var empty = Object.create(null);
        var any = false;
        var m;
        EMPTY_FUNCTION.lastIndex = 0;
        while ((m = EMPTY_FUNCTION.exec(src)) !== null) {
            empty['$' + m[1]] = 0;
            any = true;
        }
        if (!any) return false;
        IN_TEST.lastIndex = 0;
        while ((m = IN_TEST.exec(src)) !== null) {
            var key = '$' + m[2];
            if (key in empty && (empty[key] += 1) >= 2) return true;
        }
        return false;
    }

    // Its AST scrambling: `function f() { f = function () {}; }`, a
    // function that replaces itself with one that does nothing, called with
    // statements gathered into its arguments.
    var SELF_EMPTYING = /function\s+([\w$]+)\s*\(\s*\)\s*\{\s*\1\s*=\s*function\s*\(\s*\)\s*\{\s*\}\s*;?\s*\}/;

    function showsConfuserShapes(src) {
        return MASKED_CUT.test(src) || MASKED_SLOT.test(src) || testsEmptyFunction(src) ||
            SELF_EMPTYING.test(src);
    }

    // The stamps and marks that name an obfuscator.
    function namesObfuscator(src) {
        if (/jsjiami\.com|sojson|\b__Ox[0-9a-f]+\s*=\s*\[/.test(src)) return true;
        if (/return\s+globalThis\s*\}/.test(src) && /"return this"/.test(src)) return true;
        if (/\b__p_[A-Za-z0-9]{4}_(?:cff_|getGlobal|globalVar|strings)/.test(src)) return true;
        // js-confuser's flattening hash.
        if (/(?:0x9e3779b9|2654435769)[\s\S]{0,200}(?:0x243f6a88|608135816)/.test(src)) return true;
        return showsConfuserShapes(src);
    }

    // js-confuser's dispatcher (`function dispatch(name, flag, returnType,
    // lengths = {...})`, which calls `fns[name].apply(this)` and caches
    // `cache[name] || (cache[name] = create())`) and the functions its
    // flattening lifts (`function lifted(object, [a, b])`, called from
    // `function (...args) { var object = {...`). Each test starts at a
    // word or mark of its own, which keeps them cheap on large plain text;
    // what they find is a guess, named only once the passes undo it.
    var DISPATCHER_HEAD = /function\s*[\w$]+\s*\(\s*[\w$]+\s*,\s*[\w$]+\s*,\s*[\w$]+\s*,\s*[\w$]+\s*=\s*\{/;
    var DISPATCHER_APPLY = /\]\s*\.\s*apply\s*\(\s*this\s*\)/;
    var DISPATCHER_CACHE = /\|\|\s*\(\s*[\w$]+\s*\[\s*[\w$]+\s*\]\s*=\s*[\w$]+\s*\(\s*\)\s*\)/;
    var LIFTED_HEAD = /function\s*[\w$]+\s*\(\s*[\w$]+\s*,\s*\[/;
    var LIFTED_WRAPPER = /\.\.\.\s*[\w$]+\s*\)\s*\{\s*var\s+[\w$]+\s*=\s*\{/;

    function showsMovedFunctions(src) {
        return (DISPATCHER_HEAD.test(src) && DISPATCHER_APPLY.test(src) &&
                DISPATCHER_CACHE.test(src)) ||
            (LIFTED_HEAD.test(src) && LIFTED_WRAPPER.test(src));
    }

    function showsStringArray(src) {
        if (namesObfuscator(src) || ESCAPED_STRINGS.test(src) || splitsStrings(src)) return true;
        if (readsLiteralArray(src)) return true;
        if (showsMovedFunctions(src)) return true;
        if (!STRING_ARRAY.test(src)) return false;
        // Five calls, three of them different: a library that repeats one
        // call to a constructor with a hex size is no decoder's user. In a
        // big text, one call at least every 20 KB: a decoder's calls stand
        // all over the code it hides (hundreds in 100 KB), where a library's
        // few calls with hex numbers (`uint(0xffffffff)` in a shader
        // library of megabytes) do not.
        var enough = Math.max(5, Math.ceil(src.length / GUESS_CALL_SPACING));
        var seen = Object.create(null);
        var calls = 0;
        var distinct = 0;
        var m;
        LITERAL_CALL.lastIndex = 0;
        while ((m = LITERAL_CALL.exec(src)) !== null) {
            // A decoder is called as a plain function, never made with new
            // (`new Color(0xffffff)`) nor called as a method.
            if (calledAsMethodOrConstructor(src, m.index + 1)) continue;
            calls += 1;
            if (!seen[m[0]]) {
                seen[m[0]] = true;
                distinct += 1;
            }
            if (calls >= enough && distinct >= 3) return true;
        }
        return false;
    }

    // ---- Putting it together --------------------------------------------

    function Tally() {
        this.kinds = [];
        this.byKind = {};
        // Decoder calls that stayed in the code.
        this.leftover = 0;
    }
    Tally.prototype.add = function (kind, depth) {
        var entry = this.byKind[kind];
        if (!entry) {
            entry = this.byKind[kind] = {kind: kind, count: 0, depths: {}};
            this.kinds.push(entry);
        }
        entry.count += 1;
        entry.depths[depth] = true;
    };
    // "2 层 p,a,c,k,e,d，1 段 javascript-obfuscator": layers when one
    // layer sat inside the other, pieces otherwise.
    Tally.prototype.toString = function () {
        return this.kinds.map(function (entry) {
            var levels = Object.keys(entry.depths).length;
            if (levels > 1 && levels === entry.count) {
                return entry.count + ' \u5c42 ' + entry.kind;
            }
            if (levels > 1) {
                return entry.count + ' \u6bb5 ' + entry.kind + '\uff08' + levels + ' \u5c42\uff09';
            }
            return entry.count + ' \u6bb5 ' + entry.kind;
        }).join('\uff0c');
    };

    // Decodes every layer in src; `kindDepth` counts how deep we are in
    // layers of each kind.
    async function decode(src, tally, kindDepth, depth) {
        if (depth > MAX_DEPTH) return src;
        // Pages: each script element on its own.
        if (depth === 0 && /^\s*</.test(src)) {
            return decodeScripts(src, tally, kindDepth, depth);
        }
        var layers = findLayers(src);
        if (layers.length) {
            var out = '';
            var at = 0;
            for (var i = 0; i < layers.length; i += 1) {
                var layer = layers[i];
                var level = (kindDepth[layer.kind] || 0) + 1;
                tally.add(layer.kind, level);
                var innerDepth = withLevel(kindDepth, layer.kind, level);
                // What a layer writes is HTML: a page of its own.
                var inner = layer.html === undefined
                    ? await decode(layer.code, tally, innerDepth, depth + 1)
                    : writeCall(await decodeScripts(layer.html, tally, innerDepth, depth + 1));
                // Decoded code comes back as statements; a function made in
                // the middle of an expression must not end one there.
                if (layer.expression) inner = inner.replace(/;\s*$/, '');
                out += src.slice(at, layer.start) + inner;
                at = layer.end;
            }
            // String arrays around the layers (a layer may be no more than
            // the obfuscator's own lookup of the global object); what the
            // layers held has been looked at already.
            var outside = layers.map(function (layer, n) {
                return src.slice(n ? layers[n - 1].end : 0, layer.start);
            }).join('\n') + '\n' + src.slice(at);
            var joined = out + src.slice(at);
            if (hasObfuscatorMarks(outside) || showsStringArray(outside)) {
                joined = await undoStringArrays(joined, tally, kindDepth, depth);
            }
            return withGetterArguments(joined, layers, src);
        }
        var whole = wholeTextLayer(src);
        if (whole) {
            var wlevel = (kindDepth[whole.kind] || 0) + 1;
            tally.add(whole.kind, wlevel);
            return decode(whole.code, tally, withLevel(kindDepth, whole.kind, wlevel), depth + 1);
        }
        return undoStringArrays(src, tally, kindDepth, depth);
    }

    // What string-array obfuscators left in src, undone; src itself when
    // there is nothing of theirs or nothing could be undone.
    async function undoStringArrays(src, tally, kindDepth, depth) {
        var classic = hasObfuscatorMarks(src);
        if (classic || showsStringArray(src)) {
            var undone;
            try {
                undone = await undoObfuscatedText(src, classic);
            } catch (e) {
                // On text that names no obfuscator this was a guess, and a
                // guess that fails (code nested too deep for the syntax
                // tree, say) is no failure of the run.
                if (classic || namesObfuscator(src)) {
                    failures.push(String(e && e.message || e));
                }
                return src;
            }
            // A sandbox run that failed on text that names no obfuscator
            // was a guess at a decoder, not a decoder that failed.
            if (undone.named || undone.decoded > 0) {
                undone.failures.forEach(function (f) { failures.push(f); });
            }
            tally.leftover += undone.remaining;
            if (undone.decoded > 0 && undone.code !== src) {
                tally.add(undone.kind, (kindDepth[undone.kind] || 0) + 1);
                if (findWrappers(undone.code).length) {
                    return decode(undone.code, tally, withLevel(kindDepth, undone.kind, 1), depth + 1);
                }
                return undone.code;
            }
            // State machines left are no decoder calls: the text is named
            // as not undone.
            var calls = undone.remaining - (undone.machines || 0);
            if (calls > 0) {
                failures.push(undone.kind + ' \u7684 ' + calls +
                              ' \u5904\u89e3\u5bc6\u8c03\u7528\u672a\u80fd\u8fd8\u539f');
            } else if (undone.named) {
                // Its marks are there, and nothing of it could be undone.
                failures.push(undone.kind + ' \u672a\u80fd\u8fd8\u539f');
            }
        }
        return src;
    }

    var GETTERS_CALL = /^\s*\(\s*\{\s*get\b/;
    var GETTERS_OBJECT = /\(\s*\{\s*get\b/;

    // A function made by Function(...) and called at once with an object of
    // getters (js-confuser hands its module's variables so): its reads of
    // them become the variables again, once the function is code (unless
    // the passes over the whole text did that already).
    function withGetterArguments(code, layers, src) {
        var called = layers.some(function (layer) {
            return layer.kind === 'Function' && layer.expression &&
                GETTERS_CALL.test(src.slice(layer.end, layer.end + 40));
        });
        if (!called || !GETTERS_OBJECT.test(code)) return code;
        try {
            return inlineGetterArguments(code);
        } catch (e) {
            return code;  // what cannot be parsed stays as it is
        }
    }

    function withLevel(kindDepth, kind, level) {
        var copy = {};
        for (var key in kindDepth) copy[key] = kindDepth[key];
        copy[kind] = level;
        return copy;
    }

    var SCRIPT_ELEMENT = /(<script\b[^>]*>)([\s\S]*?)(<\/script\s*>)/gi;

    async function decodeScripts(src, tally, kindDepth, depth) {
        var out = '';
        var at = 0;
        var m;
        SCRIPT_ELEMENT.lastIndex = 0;
        var found = [];
        while ((m = SCRIPT_ELEMENT.exec(src)) !== null) found.push({index: m.index, m: m});
        for (var i = 0; i < found.length; i += 1) {
            var f = found[i];
            var bodyStart = f.index + f.m[1].length;
            var body = await decode(f.m[2], tally, kindDepth, depth + 1);
            // A script that decodes to nothing but writing HTML gives way to
            // that HTML, as in the browser.
            var written = body !== f.m[2] ? onlyWrites(body) : null;
            if (written !== null) {
                out += src.slice(at, f.index) + written;
            } else {
                out += src.slice(at, bodyStart) + body + f.m[3];
            }
            at = f.index + f.m[0].length;
        }
        return out + src.slice(at);
    }

    return {
        failures: failures,
        decode: decode,
        Tally: Tally,
        findWrappers: findWrappers,
        hasObfuscatorMarks: hasObfuscatorMarks
    };
})();

async function unpackText(text) {
    unpackSummary = '';
    var source = (text === undefined || text === null) ? '' : String(text);
    var tally = new Unpacker.Tally();
    Unpacker.failures.length = 0;
    var result = await Unpacker.decode(source, tally, {}, 0);
    var summary = tally.toString();
    var failures = Unpacker.failures;
    if (failures.length) {
        // A decoder that fails is left in place; when nothing else was
        // decoded that is an error of the whole run.
        if (summary === '') throw new Error(failures[0]);
        summary += '\uff0c' + failures.length + ' \u6bb5\u672a\u80fd\u89e3\u5bc6\uff08' +
            failures[0] + '\uff09';
    }
    if (summary !== '' && tally.leftover > 0) {
        summary += '\uff0c\u4ecd\u6709 ' + tally.leftover + ' \u5904\u672a\u80fd\u8fd8\u539f';
    }
    unpackSummary = summary;
    return summary === '' ? source : result;
}
