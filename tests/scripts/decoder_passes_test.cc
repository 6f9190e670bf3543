// The decoder's passes after its string decoders (proxy objects, literal
// folding, dead branches, switch dispatch loops), on small hand-written
// snippets in the shapes string-array obfuscators leave. Each holds a string
// array and a decoder of its own, so that the text reaches the passes; the
// names and the array carry none of javascript-obfuscator's marks, so
// webcrack's own passes do not run first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "scripts/run_unpacker.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// A self-replacing string array and its decoder: _0xdec(0x10) is 'Hello, '.
// (Declared apart from its value, the array is no mark of
// javascript-obfuscator's.)
const std::string kStrings =
    "function _0xarr() {\n"
    "  var s;\n"
    "  s = ['Hello, ', '!', 'Ann', 'Bo', 'length', 'x', 'repeat',\n"
    "       'same', 'xYz', 'qWe', 'push', 'join', 'create'];\n"
    "  _0xarr = function () { return s; };\n"
    "  return _0xarr();\n"
    "}\n"
    "function _0xdec(i) {\n"
    "  var a = _0xarr();\n"
    "  _0xdec = function (i) { return a[i - 0x10]; };\n"
    "  return _0xdec(i);\n"
    "}\n";

// The same strings split out of one, so that no array of literals stands in
// the text before a case's own.
const std::string kSplitStrings =
    "function _0xarr() {\n"
    "  var s = 'Hello, |!|Ann|Bo|length|x|repeat|same|xYz|qWe|push|join|"
    "create'.split('|');\n"
    "  _0xarr = function () { return s; };\n"
    "  return _0xarr();\n"
    "}\n" +
    kStrings.substr(kStrings.find("function _0xdec"));

// JSON of results() after `code` runs in a fresh host.
std::string Results(const std::string& code) {
  // A new host for each call, so the input and the unpacked text never see each other's globals.
  ScriptHost host;
  host.Init();
  // The whole program runs as one statement, defining results() and any globals before results()
  // is called.
  host.ExecuteStatement(code);
  // Number is the string "0" after a clean run. Otherwise the error's description takes the place
  // of the JSON, so two runs compare equal only with the same results or the same error.
  std::string json = host.GetError().Number == "0"
                         ? host.Eval("JSON.stringify(results())")
                         : "error: " + host.GetError().Description;
  // Destroy runs on both paths, after the JSON or message has been copied into json.
  host.Destroy();
  return json;
}

// One table row: the program text that follows a string store, and fragments whose absence or
// presence in the output shows whether a pass acted.
struct Case {
  std::string name;
  std::string code;  // follows kStrings
  // Text the passes must take away, and text that must stay.
  std::vector<std::string> gone;
  std::vector<std::string> kept;
  // Defaults to kStrings. A row sets kSplitStrings where no literal array may come before its
  // code, or an empty string when its code carries its own store.
  std::string strings = kStrings;  // what the code follows
};

// Ten functions, each with a decoder of its own, all named _0xlocal, and
// results() that calls them. `broken`, if not negative, is the function
// whose decoder cannot run apart from the program: it needs what its
// function is handed.
std::string LocalDecoders(int broken = -1) {
  // Formats an index in hex, the way the decoders are called. The largest value here is 0x10 + 11,
  // written "0x1b", which fits the eight bytes.
  const auto hex = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", n);
    return std::string(text);
  };
  // code collects the ten function declarations, and calls the argument list that results()
  // returns.
  std::string code;
  std::string calls;
  // Function k calls its decoder with 0x10 + k % 12 and 0x10 + (k + 3) % 12. So f0 reads slots 0
  // and 3 ('Hello, ' and 'Bo') and f9 reads slots 9 and 0 ('qWe' and 'Hello, '), each index minus
  // 0x10 picking a slot of the store.
  for (int k = 0; k < 10; ++k) {
    const std::string f = "f" + std::to_string(k);
    // The broken function's decoder adds pre, read from p.k.length. It therefore gives the
    // program's strings only with the argument results() passes, where {k: 'ok'} makes pre 2, and
    // run without p it throws.
    const bool bad = k == broken;
    code += "function " + f + "(p) {\n" +
            (bad ? "  var pre = p.k.length;\n" : "") +
            "  function _0xlocal(i) { return _0xarr()[i - 0x10]" +
            (bad ? " + pre" : "") + "; }\n" + "  return _0xlocal(" +
            hex(0x10 + k % 12) + ") + _0xlocal(" + hex(0x10 + (k + 3) % 12) +
            ");\n}\n";
    calls += f + "({k: 'ok'}), ";
  }
  // results() also calls the global _0xdec once, so the shared decoder is in use beside the local
  // ones.
  return code + "function results() {\n  return [" + calls +
         "_0xdec(0x11)];\n}\n";
}

// LocalDecoders() where f4 declares its decoder twice.
std::string Redeclared(std::string code) {
  // Must match LocalDecoders' text for f4 exactly. Otherwise find returns npos and replace throws
  // std::out_of_range.
  const std::string first =
      "function f4(p) {\n"
      "  function _0xlocal(i) { return _0xarr()[i - 0x10]; }\n";
  // f4 gets two declarations of _0xlocal. In one scope the later function declaration wins, so the
  // calls go to the second, whose parameter hides the function's own name. The first, offset by
  // 0x11, would give other strings, so the results check fails if a pass picks it.
  code.replace(code.find(first), first.size(),
               "function f4(p) {\n"
               "  function _0xlocal(i) { return _0xarr()[i - 0x11]; }\n"
               "  function _0xlocal(_0xlocal) {\n"
               "    return _0xarr()[_0xlocal - 0x10];\n"
               "  }\n");
  return code;
}

// Each row's code follows a string store and must come back with the passes applied, computing the
// same results() as before. Indexes map through the store as index minus 0x10: 0x14 is 'length',
// 0x1a 'push', 0x1b 'join' and 0x1c 'create'. So out[_0xdec(0x1a)](x) must end up as out.push(x),
// and Object[_0xpick(0x1c)](null) as Object.create(null).
TEST(DecoderPassesTest, ObfuscatedShapesComeBackPlainComputingTheSame) {
  // Built once and shared by two rows; the second passes it through Redeclared.
  const std::string kLocalDecoders = LocalDecoders();
  // Expected fragments are written as the output prints them, with strings in double quotes.
  // Worked rows: 0x17 against 0x17 compares 'same' with 'same', and 0x18 against 0x19 compares
  // 'xYz' with 'qWe', so the branches holding deadOne and deadTwo go. _0xcalc('k1', 3, 4) becomes
  // 3 * 4, folded to 12, and _0xcalc('k2', n[0], 5) becomes n[0] - 5, hence '12 + (n[0] - 5)'. The
  // order '3|1|0|2' runs cases 3, 1 and 0, then returns in case 2.
  const std::vector<Case> cases = {
      {"proxy objects: a literal, operators either way round, a call, an "
       "alias, one built by assignments",
       "function greet(name) {\n"
       "  var _0xobj = {'plus': function (a, b) { return a + b; },\n"
       "                'swapped': function (a, b) { return b - a; },\n"
       "                'str': _0xdec(0x11)};\n"
       "  var _0xalias = _0xobj;\n"
       "  return _0xobj['plus'](_0xalias['plus'](_0xdec(0x10), name),\n"
       "                        _0xobj['str']) + _0xalias.swapped(1, 3);\n"
       "}\n"
       "var who = {me: function () { return this === who; }};\n"
       "function results() {\n"
       "  var _0xcalls = {};\n"
       "  _0xcalls['callIt'] = function (f, a) { return f(a); };\n"
       "  _0xcalls['isSame'] = function (a, b) { return a === b; };\n"
       "  _0xcalls['n'] = 3;\n"
       "  return [_0xcalls['callIt'](greet, _0xdec(0x12)),\n"
       "          _0xcalls['callIt'](greet, _0xdec(0x13))[_0xdec(0x14)],\n"
       "          _0xdec(0x15)[_0xdec(0x16)](_0xcalls['n']),\n"
       "          _0xcalls['isSame'](_0xcalls.n, 3),\n"
       "          _0xcalls['callIt'](who.me, 1)];\n"
       "}\n",
       {"_0xobj", "_0xalias", "_0xcalls"},
       {}},
      {"a proxy object that is written after it is built stays",
       "function results() {\n"
       "  var _0xkeep = {'first': _0xdec(0x12)};\n"
       "  var before = _0xkeep['first'];\n"
       "  _0xkeep['first'] = _0xdec(0x13);\n"
       "  return [before, _0xkeep['first'], _0xdec(0x10), _0xdec(0x11),\n"
       "          _0xdec(0x14)];\n"
       "}\n",
       {},
       {"_0xkeep"}},
      {"literal folding and dead branches",
       "function results() {\n"
       "  var out = [];\n"
       "  if (_0xdec(0x17) === _0xdec(0x17)) {\n"
       "    out[_0xdec(0x1a)](912066 ^ 912097);\n"
       "  } else {\n"
       "    out[_0xdec(0x1a)]('deadOne');\n"
       "  }\n"
       "  if (_0xdec(0x18) !== _0xdec(0x19)) {\n"
       "    const k = 'hs' + 'tfi';\n"
       "    out[_0xdec(0x1a)](k);\n"
       "  } else {\n"
       "    var unused = 'deadTwo';\n"
       "    out[_0xdec(0x1a)](unused);\n"
       "  }\n"
       "  out[_0xdec(0x1a)](!![] ? 'yes' : 'deadThree', ![] || 'or',\n"
       "      typeof 'abc', 'abc'['length'], -(-5),\n"
       "      String['fromCharCode'](104, 105), 0x1 < 0x2,\n"
       "      _0xdec(0x18) === _0xdec(0x19) && 'deadFour',\n"
       "      Object.is(-0 * 1, -0), 0.1 + 0.2);\n"
       "  return out;\n"
       "}\n",
       {"deadOne", "deadTwo", "deadThree", "deadFour", "912066", "fromCharCode",
        "![]"},
       {"\"hstfi\""}},
      {"switch dispatch loops, with a return ending the order",
       "function results() {\n"
       "  var out = [];\n"
       "  var _0xorder = '3|1|0|2'['split']('|'), _0xi = 0x0;\n"
       "  while (!![]) {\n"
       "    switch (_0xorder[_0xi++]) {\n"
       "      case '0': out[_0xdec(0x1a)](_0xdec(0x12)); continue;\n"
       "      case '1': var n = out.length; out[_0xdec(0x1a)](n); continue;\n"
       "      case '2': return out[_0xdec(0x1b)](_0xdec(0x11)) + tail(out);\n"
       "      case '3': out[_0xdec(0x1a)](_0xdec(0x13)); continue;\n"
       "    }\n"
       "    break;\n"
       "  }\n"
       "}\n"
       "function tail(list) {\n"
       "  const _0xsteps = '1|0'.split('|');\n"
       "  let _0xk = 0;\n"
       "  for (;;) {\n"
       "    switch (_0xsteps[_0xk++]) {\n"
       "      case '0': list.push(_0xdec(0x15)); continue;\n"
       "      case '1':\n"
       "        for (var j = 0; j < 3; j++) {\n"
       "          if (j === 2) break;\n"
       "          list.push(j);\n"
       "        }\n"
       "        continue;\n"
       "    }\n"
       "    break;\n"
       "  }\n"
       "  return list.length;\n"
       "}\n",
       {"switch", "split", "_0xorder", "_0xsteps"},
       {}},
      {"a dispatch whose case breaks out stays",
       "function results() {\n"
       "  var out = [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "             _0xdec(0x14)];\n"
       "  var _0xorder = '1|0'['split']('|'), _0xi = 0;\n"
       "  while (true) {\n"
       "    switch (_0xorder[_0xi++]) {\n"
       "      case '0': out.push(0); break;\n"
       "      case '1': out.push(1); continue;\n"
       "    }\n"
       "    break;\n"
       "  }\n"
       "  return out;\n"
       "}\n",
       {},
       {"switch", "split"}},
      // js-confuser's arrays of repeated literals: `undefined` among them
      // stays undefined where a local of that name is something else, and
      // a read indexed by a read of the same array comes back too.
      {"an array of repeated literals with undefined, read through itself",
       "var _0xlits = [2, 'a', undefined, 0, 'length'];\n"
       "function results() {\n"
       "  var undefined = 'shadowed';\n"
       "  var o = {};\n"
       "  o[_0xlits[1]] = _0xdec(0x10);\n"
       "  return [o.a, typeof _0xlits[2], _0xlits[_0xlits[3]],\n"
       "          _0xdec(0x11)[_0xlits[4]], undefined, _0xdec(0x12),\n"
       "          _0xdec(0x13), _0xdec(0x14)];\n"
       "}\n",
       {"_0xlits"},
       {}},
      {"statements gathered into a call that does nothing come back, in "
       "order, also as the body of an if",
       "function results() {\n"
       "  var out = [_0xdec(0x13), _0xdec(0x14), _0xdec(0x15)], n = 0;\n"
       "  _0xnone(out.push(_0xdec(0x10)), n++, out.push(n));\n"
       "  if (n) _0xnone(out.push(_0xdec(0x12)), n += 2);\n"
       "  _0xnone();\n"
       "  return [out, n];\n"
       "}\n"
       "function _0xnone() { _0xnone = function () {}; }\n",
       {"_0xnone"},
       {"n++;", "n += 2;"}},
      {"an array of literals read nearly always by literal index gives "
       "those reads back and stays for the others",
       "function results() {\n"
       "  var _0xk = [0, 'length', 2, 1, 'push'], out = [];\n"
       "  for (var i = _0xk[0]; i < _0xk[2]; i += _0xk[3]) out[_0xk[4]](i);\n"
       "  out[_0xk[4]](_0xdec(0x10)[_0xk[1]], _0xdec(0x11)[_0xk[1]]);\n"
       "  out[_0xk[4]](_0xdec(0x12)[_0xk[1]] * _0xk[2], _0xk[out.length % "
       "5]);\n"
       "  return [out, _0xdec(0x13), _0xdec(0x14), _0xk[0] + _0xk[3]];\n"
       "}\n",
       {"_0xk[1]", "_0xk[4]", "_0xk[0]"},
       {"_0xk[out.length % 5]", ".push("}},
      {"a table read by number and by variable alike stays",
       "var sizes = [1, 2, 4, 8, 16];\n"
       "function results() {\n"
       "  var out = [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "             _0xdec(0x14)];\n"
       "  for (var i = 0; i < 5; i++) out.push(sizes[i] + sizes[0]);\n"
       "  return out;\n"
       "}\n",
       {},
       {"sizes[i] + sizes[0]"}},
      {"operators picked by key become the operators",
       "function _0xcalc(op, a, b) {\n"
       "  switch (op) { case 'k1': return a * b; case 'k2': return a - b;\n"
       "                case 'k3': return a + b; }\n"
       "}\n"
       "function results() {\n"
       "  var n = [2];\n"
       "  return [_0xcalc('k1', 3, 4) + _0xcalc('k2', n[0], 5),\n"
       "          _0xcalc('k3', _0xdec(0x10), _0xdec(0x12)),\n"
       "          [_0xdec(0x13), _0xdec(0x14), _0xdec(0x15)]];\n"
       "}\n",
       {"_0xcalc"},
       {"12 + (n[0] - 5)"}},
      {"a choice of operators with a default, or its operands swapped, "
       "stays",
       "function pick(op, a, b) {\n"
       "  switch (op) { case 'k1': return a * b; default: return 0; }\n"
       "}\n"
       "function swap(op, a, b) { switch (op) { case 'k1': return b - a; } }\n"
       "function results() {\n"
       "  return [pick('k1', 3, 4), pick('k9', 1, 1), swap('k1', 5, 2),\n"
       "          [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "           _0xdec(0x14)]];\n"
       "}\n",
       {},
       {"pick(\"k1\", 3, 4)", "swap(\"k1\", 5, 2)"}},
      {"a function that empties itself and is used otherwise stays",
       "function once() { once = function () {}; }\n"
       "function results() {\n"
       "  var out = [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "             _0xdec(0x14)];\n"
       "  once(out.push(1), out.push(2));\n"
       "  var kept = once;\n"
       "  return [out, typeof kept];\n"
       "}\n",
       {},
       {"once(out.push(1), out.push(2))"}},
      {"a decoder's call in a statement the decoder needs, which the program "
       "needs too, comes back",
       "var _0xmemo;\n"
       "function _0xpick(i) {\n"
       "  var hit = _0xmemo && _0xmemo[i];\n"
       "  if (hit) return hit;\n"
       "  hit = _0xarr()[i - 0x10];\n"
       "  if (_0xmemo) _0xmemo[i] = hit;\n"
       "  return hit;\n"
       "}\n"
       "_0xmemo = Object[_0xpick(0x1c)](null);\n"
       "function results() {\n"
       "  return [_0xpick(0x10), _0xpick(0x12), _0xpick(0x10),\n"
       "          Object.getPrototypeOf(_0xmemo), _0xdec(0x11)];\n"
       "}\n",
       {"_0xpick", "Object["},
       {"Object.create(null)"}},
      {"an array of literals given to a variable declared alone comes in, "
       "where no code runs before it is given",
       "var _0xlits;\n"
       "var _0xlate;\n"
       "function results() {\n"
       "  return [_0xdec(0x10) + _0xlits[0], _0xlits[2], _0xdec(0x11),\n"
       "          _0xlits[1] * 2, _0xdec(0x12), _0xlate[1], _0xdec(0x13),\n"
       "          _0xdec(0x14), _0xdec(0x15), _0xdec(0x16), _0xdec(0x17)];\n"
       "}\n"
       "var _0xsizes = [-1, {k: [2, 'x']}];\n"
       "_0xlits = ['Zoe', 21, 'same'];\n"
       "var early = typeof _0xlate;\n"
       "_0xlate = ['p', 'q'];\n",
       {"_0xlits"},
       {"_0xlate = ["}},
      {"an array whose literals are written as js-confuser writes them "
       "(`!0x0` for true) comes in where it is all the decoder's calls read",
       "var _0xnums = [0x10, !0x0, 'Zed', 0x11, void 0x0, !0x1, 0x12];\n"
       "function results() {\n"
       "  return [_0xdec(_0xnums[0]) + _0xdec(_0xnums[3]), _0xnums[1],\n"
       "          _0xnums[2], _0xnums[5], _0xnums[4], _0xdec(_0xnums[6]),\n"
       "          _0xnums[2] + _0xnums[0]];\n"
       "}\n",
       {"_0xnums", "_0xdec("},
       {},
       kSplitStrings},
      {"a decoder given to a variable declared at the top among others, one "
       "of which the function's return statement sets; a function of the "
       "program's that calls it stays a function",
       "var results = (function () {\n"
       "  var _0xstore, _0xget, _0xdone, greet;\n"
       "  function greetings() { return [greet('Ann'), greet('Bo')]; }\n"
       "  _0xstore = ['Hello, ', '!', 'Ann', 'Bo', 'length', 'x', 'repeat',\n"
       "              'same', 'xYz', 'qWe', 'push', 'join', 'create', 'a1',\n"
       "              'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'a9'];\n"
       "  _0xget = function (i) { return _0xstore[i - 0x10]; };\n"
       "  greet = function (name) {\n"
       "    function _0xown(i) { return _0xstore[i - 0x10]; }\n"
       "    return _0xown(0x10) + name;\n"
       "  };\n"
       "  return function () {\n"
       "    _0xdone = true;\n"
       "    return [_0xget(0x10) + _0xget(0x12) + _0xget(0x11), _0xget(0x13),\n"
       "            _0xget(0x14), _0xget(0x15), _0xdone, greetings()];\n"
       "  };\n"
       "})();\n",
       {"_0xget(", "_0xown("},
       {"greet(\"Ann\")", "greet(\"Bo\")"},
       ""},
      {"a lookup of objects by key that calls a function which turns out "
       "no decoder runs once that one has been tried",
       "var _0xlook;\n"
       "function _0xnum(i) { return i + 1; }\n"
       "_0xlook = function (k) {\n"
       "  var n = _0xnum(0x1);\n"
       "  return {a: Math, b: JSON}[k];\n"
       "};\n"
       "function results() {\n"
       "  return [_0xlook('a').max(1, 2), _0xlook('b').stringify([1]),\n"
       "          _0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13)];\n"
       "}\n",
       {"_0xlook("},
       {"Math.max(", "JSON.stringify("}},
      {"a decoder in each function, all of the same name, many of them",
       kLocalDecoders,
       {"_0xlocal"},
       {}},
      {"the same, where one function declares its decoder twice, the second "
       "time with a parameter of its own name: the second is the decoder",
       Redeclared(kLocalDecoders),
       {"_0xlocal"},
       {}},
      {"a decoder made in a branch and handed to a helper there: the slice "
       "takes that call, not the branching that needs the function's "
       "arguments",
       "var setLength = function (fn, n = 1) {\n"
       "  Object.defineProperty(fn, 'length', {value: n});\n"
       "  return fn;\n"
       "};\n"
       "function pick(p) {\n"
       "  var out = [];\n"
       "  if (p.k.length > 5) {\n"
       "    out.push('long');\n"
       "  } else {\n"
       "    var _0xget;\n"
       "    _0xget = function (i) { return _0xarr()[i - 0x10]; };\n"
       "    setLength(_0xget, 1);\n"
       "    out.push(_0xget(0x10) + _0xget(0x12), _0xget(0x14));\n"
       "  }\n"
       "  return out;\n"
       "}\n"
       "function results() {\n"
       "  var more = [_0xdec(0x11), _0xdec(0x13), _0xdec(0x15)];\n"
       "  return pick({k: 'ok'}).concat(more);\n"
       "}\n",
       {"_0xget"},
       {"p.k.length > 5"}},
      {"a page's own tests of its address and of the date stay: they do "
       "more than a lock's countermeasure",
       "function guard(go) {\n"
       "  if (!new RegExp('example').test(window.location.href)) {\n"
       "    go(_0xdec(0x11));\n"
       "  }\n"
       "  if (Date.now() > 1735689600000) {\n"
       "    go('later');\n"
       "  }\n"
       "}\n"
       "function results() {\n"
       "  return [typeof guard, _0xdec(0x10), _0xdec(0x12), _0xdec(0x13),\n"
       "          _0xdec(0x14)];\n"
       "}\n",
       {},
       {"window.location.href", "Date.now() > 1735689600000"}},
      {"a function given to a variable in a dispatch loop's case stays so: "
       "declared there, it would be made anew each time round the loop",
       "function results() {\n"
       "  var order = [1, 2, 0, 3], i = 0, made = [];\n"
       "  while (true) {\n"
       "    switch (order[i++]) {\n"
       "      case 0: Shape.prototype.area = function () { return this.w * 2; "
       "};\n"
       "        continue;\n"
       "      case 1: var Shape = function (w) { this.w = w; };\n"
       "        continue;\n"
       "      case 2: made.push(_0xdec(0x10)); continue;\n"
       "      case 3: made.push(new Shape(3).area()); continue;\n"
       "    }\n"
       "    break;\n"
       "  }\n"
       "  return [made, _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "          _0xdec(0x14), _0xdec(0x15)];\n"
       "}\n",
       {},
       {"var Shape = function"}},
      {"a decoder handed to helpers that the program defines further on: "
       "one it calls later, and js-confuser's setter of lengths",
       "var register, setLength;\n"
       "function outer() {\n"
       "  function _0xinner(i) { var a = _0xarr(); return a[i - 0x10]; }\n"
       "  register(_0xinner);\n"
       "  setLength(_0xinner, 1);\n"
       "  return [_0xinner(0x10), _0xinner(0x11), _0xinner(0x12),\n"
       "          _0xinner(0x13), _0xinner(0x14), _0xinner.length,\n"
       "          _0xinner.seen];\n"
       "}\n"
       "register = function (f) { f.seen = true; };\n"
       "setLength = function (fn, n = 1) {\n"
       "  Object.defineProperty(fn, 'length', {value: n, configurable: true});\n"
       "  return fn;\n"
       "};\n"
       "function results() { return outer().concat(_0xdec(0x15)); }\n",
       {"_0xinner(1", "_0xinner(0x"},
       {}},
      {"a self-defending function goes with its call through a helper "
       "object that stays",
       "var _0xonce = (function () {\n"
       "  var first = true;\n"
       "  return function (context, fn) {\n"
       "    var rfn = first ? function () {\n"
       "      if (fn) {\n"
       "        var res = fn.apply(context, arguments);\n"
       "        fn = null;\n"
       "        return res;\n"
       "      }\n"
       "    } : function () {};\n"
       "    first = false;\n"
       "    return rfn;\n"
       "  };\n"
       "})();\n"
       "var _0xpattern = '(((.+)+)+)+$';\n"
       "function results() {\n"
       "  var _0xhelp = {'call': function (f) { return f(); }, 'n': 1};\n"
       "  var kept = [_0xhelp];\n"
       "  var _0xcheck = _0xonce(this, function () { return 'checked'; });\n"
       "  _0xhelp['call'](_0xcheck);\n"
       "  return [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), _0xdec(0x13),\n"
       "          _0xdec(0x14), kept.length];\n"
       "}\n",
       {"_0xcheck"},
       {}},
  };
  // Adds the row's name to every failure below, since all the rows share one loop.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = c.strings + c.code;
    // An ASSERT returns from the whole test body, so a row that errors also skips every row after
    // it.
    const Unpacked result = RunUnpacker(original);
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    const std::string &decoded = result.text;
    // Every use of the shared decoder in these rows can be resolved, so none may remain in any
    // row.
    EXPECT_EQ(decoded.find("_0xdec("), std::string::npos) << decoded;
    // Runs both texts in fresh hosts and compares the JSON. A pass that changes behaviour fails
    // here even when its fragments look right.
    EXPECT_EQ(Results(decoded), Results(original)) << decoded;
    // Fragments are matched as plain substrings anywhere in the output, names and strings
    // included.
    for (const std::string &text : c.gone) {
      EXPECT_EQ(decoded.find(text), std::string::npos) << text << "\n"
                                                       << decoded;
    }
    for (const std::string &text : c.kept) {
      EXPECT_NE(decoded.find(text), std::string::npos) << text << "\n"
                                                       << decoded;
    }
  }
}

// What the report counts as left is a call of a decoder: not a call of a
// parameter that only shares a decoder's name (as webpack's require, renamed
// by an obfuscator, may), while a decoder's call it cannot resolve is, and
// so are the calls of a decoder whose code cannot run on its own (the
// statement that fills its store may leave the function). A lookup of
// objects by key that fails, since it needs what only the program hands
// it, was a guess: no failure to report.
TEST(DecoderPassesTest, OnlyDecodersCallsAreCountedAsLeft) {
  // Besides kStrings there are four shapes. load's parameter is named _0xdec but is handed a plain
  // function. held fills its store on one branch only, so _0xpick cannot run apart from held.
  // boxes has a lookup that needs the Box which need returns. And results() calls _0xdec(n) with
  // the index held in a variable.
  const std::string code =
      kStrings +
      "function load(_0xdec) { return _0xdec(7); }\n"
      "function held(flag) {\n"
      "  var _0xheld;\n"
      "  if (flag) {\n"
      "    _0xheld = ['p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',\n"
      "               'pa', 'qa', 'ra', 'sa', 'ta', 'ua', 'va', 'wa', 'xa'];\n"
      "  } else {\n"
      "    return null;\n"
      "  }\n"
      "  function _0xpick(i) { return _0xheld[i - 0x10]; }\n"
      "  return _0xpick(0x10) + _0xpick(0x11);\n"
      "}\n"
      "function boxes(need) {\n"
      "  var Box = need(0x7).Box;\n"
      "  function look(k) {\n"
      "    return {make: function () { return new Box(); }}[k];\n"
      "  }\n"
      "  return [look('make')().v, look('make')().v + 1];\n"
      "}\n"
      "function results() {\n"
      "  var n = 0x11;\n"
      "  return [_0xdec(0x10), load(function (k) { return k * 2; }), held(1),\n"
      "          boxes(function () {\n"
      "            return {Box: function () { this.v = 2; }};\n"
      "          }),\n"
      "          _0xdec(0x12), _0xdec(0x13), _0xdec(0x14), _0xdec(0x15),\n"
      "          _0xdec(0x16), _0xdec(n)];\n"
      "}\n";
  const Unpacked result = RunUnpacker(code);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(Results(result.text), Results(code)) << result.text;
  // One string array, and three calls left: _0xdec(n) and the two calls of _0xpick. load's
  // _0xdec(7) and the failed lookup in boxes are not counted. The summary is compared in the
  // encoding TextFromUtf8 produces, and turned back to UTF-8 only for the failure message.
  EXPECT_EQ(result.summary,
            TextFromUtf8("1 段 string array，仍有 3 处未能还原"))
      << BytesToEditorUtf8(result.summary) << "\n"
      << result.text;
}

// One of many decoders that run side by side cannot run apart from the
// program, and its run spoils the shared one: the others still give their
// strings, and the report names one failure, not one for the shared run
// as well.
TEST(DecoderPassesTest, OneBadDecoderAmongManyIsTheOnlyFailure) {
  // f5's decoder reads p.k.length, so it throws when run alone. Its declaration and two calls must
  // stay, while the nine other local decoders and the shared one are resolved.
  const std::string code = kStrings + LocalDecoders(5);
  const Unpacked result = RunUnpacker(code);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(Results(result.text), Results(code)) << result.text;
  // Made UTF-8 so that the prefix and substring checks below can use UTF-8 literals.
  const std::string summary = BytesToEditorUtf8(result.summary);
  // rfind starting at 0 matches only at the very start. It checks that the summary opens with one
  // array and one failure whose message begins with 'p is undefined', leaving the rest of that
  // message unchecked.
  EXPECT_EQ(summary.rfind("1 段 string array，1 段未能解密（p is undefined", 0),
            0u)
      << summary;
  // The two calls left are f5's; no second failure for the shared run may come between.
  EXPECT_NE(summary.find("），仍有 2 处未能还原"), std::string::npos)
      << summary;
  // What is left of _0xlocal is the broken function's: its decoder and
  // its two calls.
  int left = 0;
  // Counts each '_0xlocal(' by moving one past every match. The declaration 'function _0xlocal(i)'
  // counts too, hence three: f5's decoder and its two calls.
  for (size_t at = result.text.find("_0xlocal("); at != std::string::npos;
       at = result.text.find("_0xlocal(", at + 1)) {
    ++left;
  }
  EXPECT_EQ(left, 3) << result.text;
}

}  // namespace
}  // namespace bramble
