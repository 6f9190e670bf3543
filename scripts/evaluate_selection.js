// 求值所选: the value of an expression selected in the editor's text,
// written as a literal in its place. The expression runs in the sandbox (a
// fresh global with the standard classes only, 2 s), after the part of the
// text it needs: the top-level functions and variables it names, what those
// name in turn, and the statements that change them (a string array's
// rotation), taken as the string decoders' pass takes them.
//
// The request is "one:START:END:" or "all:START:END:" and the text, START
// and END counting UTF-16 units of the text. "one" gives what replaces the
// selection; "all" (全部替换) gives the whole text with every call like the
// selected one replaced. A value that cannot be written as a literal, an
// error or a stop throws an Error whose message says why, in the window's
// language.
import { generate, literalValue, parse, programPathOf, t, traverse } from './babel.js';
import { Slice, statementInScope } from './string_decoders.js';

// Runs in the sandbox after the slice, on a function that gives the
// expression's value: {source} for a literal, {refused} naming what the
// value is, or {thrown} with the error it threw.
const DESCRIBE = `(function (thunk) {
  var seen = [];
  function refuse(what) { throw {refused: what}; }
  function quote(s) {
    return JSON.stringify(s).replace(/\\u2028/g, '\\\\u2028')
        .replace(/\\u2029/g, '\\\\u2029');
  }
  function key(k) {
    return /^[A-Za-z_$][\\w$]*$/.test(k) ? k : quote(k);
  }
  function literal(v) {
    if (v === null) return 'null';
    switch (typeof v) {
      case 'string': return quote(v);
      case 'number': return Object.is(v, -0) ? '-0' : String(v);
      case 'boolean': return String(v);
      case 'undefined': return refuse('undefined');
      case 'function': return refuse('function');
      case 'symbol': return refuse('symbol');
      case 'bigint': return refuse('bigint');
    }
    if (seen.indexOf(v) >= 0) return refuse('circular');
    seen.push(v);
    var out;
    if (Array.isArray(v)) {
      var items = [];
      for (var i = 0; i < v.length; i++) {
        if (!(i in v)) refuse('hole');
        items.push(literal(v[i]));
      }
      out = '[' + items.join(', ') + ']';
    } else {
      var proto = Object.getPrototypeOf(v);
      if (proto !== Object.prototype && proto !== null) {
        refuse(Object.prototype.toString.call(v).slice(8, -1));
      }
      out = '{' + Object.keys(v).map(function (k) {
        return key(k) + ': ' + literal(v[k]);
      }).join(', ') + '}';
    }
    seen.pop();
    return out;
  }
  var value;
  try {
    value = thunk();
  } catch (e) {
    var message;
    try { message = String(e); } catch (_) { message = 'an object'; }
    return {thrown: message};
  }
  try {
    return {source: literal(value)};
  } catch (e) {
    if (e && typeof e.refused === 'string') return {refused: e.refused};
    return {thrown: String(e)};
  }
})`;

// What the window says of a value it does not write.
const REFUSED = {
  undefined: '值是 undefined，没有替换',
  function: '值是函数，没有替换',
  symbol: '值是 Symbol，没有替换',
  bigint: '值是 BigInt，没有替换',
  circular: '值中有循环引用，没有替换',
  hole: '值是有空位的数组，没有替换',
};

function fail(message) {
  throw new Error(message);
}

// The expression alone, as Babel's tree of a one-statement program.
function parseExpression(source) {
  let ast;
  try {
    ast = parse('(\n' + source + '\n)');
  } catch (e) {
    fail('所选不是一个表达式（' + e.message + '）');
  }
  const body = ast.program.body;
  if (body.length !== 1 || !t.isExpressionStatement(body[0])) {
    fail('所选不是一个表达式');
  }
  return ast;
}

// The names the expression reads that it does not declare itself.
function freeNames(ast) {
  const names = new Set();
  traverse(ast, {
    ReferencedIdentifier(path) {
      const name = path.node.name;
      if (!path.scope.hasBinding(name, true)) names.add(name);
    },
  });
  return names;
}

// The expression of the text that the selection covers exactly, or null.
function selectedPath(ast, start, end) {
  let found = null;
  traverse(ast, {
    enter(path) {
      const node = path.node;
      if (node.start > start || node.end < end) {
        path.skip();
        return;
      }
      if (node.start === start && node.end === end && path.isExpression()) {
        found = path;
        path.stop();
      }
    },
  });
  return found;
}

// The statements of the text that the names need, as code for the sandbox.
// A statement that only changes what is needed runs inside a try: a
// rotation works there, and a call of the page's own objects fails
// without stopping the rest.
function setupCode(scope, program, names) {
  const slice = new Slice();
  for (const name of names) {
    const binding = scope.getBinding(name);
    if (!binding) continue;  // a built-in, or a name nothing declares
    if (binding.scope !== program.scope) {
      fail(name + ' 是函数内的局部名称，不能单独求值');
    }
    slice.addBinding(binding, null);
  }
  const declaring = new Set();
  for (const binding of slice.bindings) {
    if (binding.kind === 'param') continue;
    const statement = statementInScope(binding.path, binding.scope);
    if (statement) declaring.add(statement.node);
  }
  return slice.ordered().filter((s) => !s.isImportDeclaration()).map((s) => {
    let node = s.node;
    if ((s.isExportNamedDeclaration() || s.isExportDefaultDeclaration()) &&
        t.isDeclaration(node.declaration)) {
      node = node.declaration;
    }
    const code = generate(node);
    return declaring.has(s.node) ? code : 'try {\n' + code + '\n} catch (e) {}';
  }).join('\n;\n');
}

// The expression's value in the sandbox, as a literal's source.
function valueSource(setup, expression, sandbox, textError) {
  const code = setup + '\n;\n' + DESCRIBE + '(() => (\n' +
      generate(expression) + '\n));';
  let result;
  try {
    result = JSON.parse(sandbox(code));
  } catch (e) {
    const message = String(e && e.message || e);
    if (/stopped after/.test(message)) fail('运行超过 2 秒，已停止，没有替换');
    if (/memory/.test(message)) fail('占用内存过多，已停止，没有替换');
    fail('出现错误，' + message.replace(/ \(line \d+\)$/, '') + '，没有替换');
  }
  if (typeof result.source === 'string') return result.source;
  if (result.refused) {
    fail(REFUSED[result.refused] || '值是 ' + result.refused + ' 对象，没有替换');
  }
  let message = '出现错误，' + result.thrown + '，没有替换';
  if (textError) message += '（代码有语法错误，其中的声明没有取用：' + textError + '）';
  fail(message);
}

// The literal as it stands in `text` before `at`: a negative number right
// after a sign gets parentheses.
function placed(literal, text, at) {
  const before = text.charAt(at - 1);
  return literal.charAt(0) === '-' && (before === '-' || before === '+')
      ? '(' + literal + ')' : literal;
}

// Whether `path` calls what the selected call calls, with the same literal
// arguments.
function sameCall(path, call, args) {
  const node = path.node;
  if (node.arguments.length !== args.length) return false;
  for (let i = 0; i < args.length; i++) {
    const value = literalValue(node.arguments[i]);
    if (!value || !Object.is(value.value, args[i].value)) return false;
  }
  if (generate(node.callee, true) !== generate(call.node.callee, true)) {
    return false;
  }
  // The same name must mean the same thing in both places.
  let root = node.callee;
  while (t.isMemberExpression(root)) root = root.object;
  if (!t.isIdentifier(root)) return true;
  return path.scope.getBinding(root.name) ===
      call.scope.getBinding(root.name);
}

// Every call like the selected one, replaced in the text by the value.
function replaceAll(text, ast, call, literal) {
  const args = call.node.arguments.map(literalValue);
  if (args.some((a) => !a)) fail('全部替换只用于参数都是字面量的调用');
  const places = [];
  traverse(ast, {
    CallExpression(path) {
      if (sameCall(path, call, args)) places.push([path.node.start, path.node.end]);
    },
  });
  places.sort((a, b) => a[0] - b[0]);
  let out = '';
  let from = 0;
  let place = 0;
  for (const [start, end] of places) {
    out += text.slice(from, start);
    if (start === call.node.start) place = out.length;
    out += placed(literal, text, start);
    from = end;
  }
  return {text: out + text.slice(from), count: places.length, place};
}

// Entry: see the top of the file. `sandbox` is brambleSandbox. Gives {text,
// count, place}: the replacement, how many places changed and where the
// selected one starts in the new text ("all" only).
export function evaluateSelection(request, sandbox) {
  const head = /^(one|all):(\d+):(\d+):/.exec(request);
  if (!head) fail('请求的格式不对');
  const everywhere = head[1] === 'all';
  const text = request.slice(head[0].length);
  const start = Number(head[2]);
  const end = Math.min(Number(head[3]), text.length);
  const selected = text.slice(start, end);
  const lead = /^\s*/.exec(selected)[0];
  const trail = /[\s;]*$/.exec(selected.slice(lead.length))[0];
  const source = selected.slice(lead.length, selected.length - trail.length);
  if (!source) fail('请先在编辑器中选中一个表达式');
  const expressionAst = parseExpression(source);
  const expression = expressionAst.program.body[0].expression;
  const names = freeNames(expressionAst);

  let ast = null;
  let textError = '';
  if (names.size > 0 || everywhere) {
    try {
      ast = parse(text);
    } catch (e) {
      textError = e.message;
    }
  }
  if (everywhere && !ast) fail('代码有语法错误，不能全部替换：' + textError);
  let setup = '';
  let located = null;
  if (ast) {
    const program = programPathOf(ast);
    located = selectedPath(ast, start + lead.length, end - trail.length);
    setup = setupCode(located ? located.scope : program.scope, program, names);
  }
  if (everywhere && !(located && located.isCallExpression())) {
    fail('全部替换只用于选中代码中的一个调用');
  }
  const literal = valueSource(setup, expression, sandbox, textError);
  if (everywhere) return replaceAll(text, ast, located, literal);
  return {
    text: lead + placed(literal, text, start + lead.length) + trail,
    count: 1,
    place: start,
  };
}
