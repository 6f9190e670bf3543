// 拆包: the modules of a webpack or browserify bundle, each as the code its
// function holds, cut from the text as it is (nothing is regenerated). The
// runtime is found by its shape, without scopes: webpack's require function
// (`function r(id){... C[id](m, m.exports, r) ...}`, or `C[id].call(...)`)
// and its module table C beside it (webpack 5: a variable of the same
// block; webpack 4: the argument the runtime is called with), with the
// modules as function expressions, arrows or method shorthands
// (`444(e,t,n){...}`, what webpack 5 writes today); webpack's chunk files
// (`(self.webpackChunk = self.webpackChunk || []).push([[ids], {...}])`);
// browserify's `({1: [function (require, module, exports) {...}, {deps}]},
// {}, [entry])`. A module that the development build keeps in a string
// for eval is the string's code. What none of these shapes is goes to
// webcrack's unpacker.
import { webcrack } from 'webcrack';
import { parse, t } from './babel.js';

// A module id that names the file it came from (webpack's named ids).
const PATH_LIKE = /[/\\]|\.[cm]?[jt]sx?$/;

// Whether the last search met something of a runtime's shape that it did
// not take: only then may webcrack's unpacker, whose shapes all have such
// a part, find more (on any other text it would only cost time).
let nearMiss = false;

// Every child node of `node`, in source order.
function children(node) {
  const out = [];
  for (const key of t.VISITOR_KEYS[node.type] || []) {
    const value = node[key];
    if (Array.isArray(value)) {
      for (const item of value) if (item && typeof item.type === 'string') out.push(item);
    } else if (value && typeof value.type === 'string') {
      out.push(value);
    }
  }
  return out;
}

function isFunction(node) {
  return t.isFunctionExpression(node) || t.isArrowFunctionExpression(node) ||
      t.isObjectMethod(node);
}

// `C[id](...)` or `C[id].call(...)` with `id` the parameter: the name C,
// or undefined. Nested functions are not looked into.
function calledTable(body, id) {
  let found;
  const visit = (node) => {
    if (found || t.isFunction(node)) return;
    if (t.isCallExpression(node)) {
      let callee = node.callee;
      if (t.isMemberExpression(callee) && !callee.computed &&
          t.isIdentifier(callee.property, {name: 'call'})) {
        callee = callee.object;
      }
      if (t.isMemberExpression(callee) && callee.computed &&
          t.isIdentifier(callee.object) &&
          t.isIdentifier(callee.property, {name: id})) {
        found = callee.object.name;
        return;
      }
    }
    for (const child of children(node)) visit(child);
  };
  for (const statement of body.body) visit(statement);
  return found;
}

// The key of a table entry as an id.
function keyId(key) {
  if (t.isIdentifier(key)) return key.name;
  if (t.isStringLiteral(key)) return key.value;
  if (t.isNumericLiteral(key)) return String(key.value);
  return undefined;
}

// The module functions of a table: [{id, fn}], or undefined when it is
// none (no function in it, or something else than functions).
function tableModules(table) {
  const modules = [];
  if (t.isArrayExpression(table)) {
    table.elements.forEach((element, index) => {
      if (element && isFunction(element)) modules.push({id: String(index), fn: element});
    });
    return modules.length ? modules : undefined;
  }
  if (!t.isObjectExpression(table)) return undefined;
  for (const property of table.properties) {
    if (property.computed) return undefined;
    const id = keyId(property.key);
    if (id === undefined) return undefined;
    if (t.isObjectMethod(property) && property.kind === 'method') {
      modules.push({id, fn: property});
    } else if (t.isObjectProperty(property) && isFunction(property.value)) {
      modules.push({id, fn: property.value});
    } else if (!t.isObjectProperty(property) || !t.isLiteral(property.value)) {
      return undefined;  // a public path (`c: ""`) may sit in the table
    }
  }
  return modules.length ? modules : undefined;
}

// The code a module function holds: its body without the braces, or the
// expression an arrow gives.
function bodyCode(code, fn) {
  const body = fn.body;
  if (!t.isBlockStatement(body)) {
    const expression = code.slice(body.start, body.end);
    return (body.extra && body.extra.parenthesized ? '(' + expression + ')' : expression) + ';';
  }
  const evaluated = evalCode(body);
  if (evaluated) return evaluated.code;
  return trimmed(code.slice(body.start + 1, body.end - 1));
}

// The module in webpack's development build as it is by default, a string
// that eval runs: `eval("{...code...\n//# sourceURL=webpack:///./a.js?\n}")`.
// {code, path} (the path that sourceURL names), or undefined.
function evalCode(body) {
  const only = body.body.length === 1 && body.body[0].expression;
  if (!t.isCallExpression(only) || !t.isIdentifier(only.callee, {name: 'eval'}) ||
      only.arguments.length !== 1 || !t.isStringLiteral(only.arguments[0])) {
    return undefined;
  }
  let text = only.arguments[0].value;
  let path = '';
  text = text.replace(/\n\/\/# sourceURL=(\S*)\s*(\}?)\s*$/, (_, url, brace) => {
    path = url.replace(/^webpack:\/\/[^/]*\//, '').replace(/\?.*$/, '');
    return brace;
  });
  // webpack 5 puts the code in a block of its own.
  const block = /^\s*\{([^]*)\}\s*$/.exec(text);
  if (block) text = block[1];
  return {code: trimmed(text), path};
}

// The path a module's id or its eval'd code names, else ''.
function modulePath(id, fn) {
  if (PATH_LIKE.test(id)) return id;
  const evaluated = t.isBlockStatement(fn.body) && evalCode(fn.body);
  return evaluated ? evaluated.path : '';
}

// Without the blank lines around it and webpack's closing `/***/` marks.
function trimmed(text) {
  return text.replace(/^\s*\n/, '').replace(/(\s|\/\*{3}\/)+$/, '');
}

// The parts of a statement: a sequence's expressions, a return's value.
function parts(statement) {
  let expression;
  if (t.isExpressionStatement(statement)) expression = statement.expression;
  if (t.isReturnStatement(statement)) expression = statement.argument;
  if (!expression) return undefined;
  return t.isSequenceExpression(expression) ? expression.expressions : [expression];
}

// The id in `req(5)` or `req(req.s = "./a.js")`, as webpack starts an
// entry that sits in its table; else undefined.
function startedId(call, req) {
  if (!t.isCallExpression(call) || !t.isIdentifier(call.callee, {name: req}) ||
      call.arguments.length !== 1) {
    return undefined;
  }
  let argument = call.arguments[0];
  if (t.isAssignmentExpression(argument)) argument = argument.right;
  return t.isStringLiteral(argument) || t.isNumericLiteral(argument) ?
      String(argument.value) : undefined;
}

// The id a statement starts when it does no more than start an entry:
// `req(5);`, `return req(req.s = 5)`, `var e = req("./a.js")` (the last
// part of a sequence, after the runtime's own parts).
function startsEntry(code, statement, req) {
  if (t.isVariableDeclaration(statement)) {
    return statement.declarations.length === 1 ?
        startedId(statement.declarations[0].init, req) : undefined;
  }
  const all = parts(statement);
  if (!all || !all.slice(0, -1).every((part) => isRuntimePart(code, part, req))) {
    return undefined;
  }
  return startedId(all[all.length - 1], req);
}

// A part of a statement that sets up the runtime: `req.x = ...`, or a
// function run at once that does so.
function isRuntimePart(code, part, req) {
  if (t.isUnaryExpression(part)) part = part.argument;
  if (t.isAssignmentExpression(part)) {
    return t.isMemberExpression(part.left) &&
        t.isIdentifier(part.left.object, {name: req});
  }
  const sets = new RegExp('(^|[^\\w$.])' + req.replace(/\$/g, '\\$') +
                          '\\.[\\w$]+(?:\\.[\\w$]+|\\[[^\\]]*\\])*\\s*=(?!=)');
  return t.isCallExpression(part) && isFunction(part.callee) &&
      sets.test(code.slice(part.start, part.end));
}

// The statements after the require function that are the runtime's own:
// what sets up `req.x`, and the dev build's `__webpack_exports__`.
function isRuntime(code, statement, req) {
  if (t.isVariableDeclaration(statement)) {
    return statement.declarations.length === 1 &&
        t.isIdentifier(statement.declarations[0].id, {name: '__webpack_exports__'}) &&
        t.isObjectExpression(statement.declarations[0].init);
  }
  const all = t.isExpressionStatement(statement) && parts(statement);
  return !!all && all.every((part) => isRuntimePart(code, part, req));
}

// The module webpack 5 writes into its runtime: the statements after the
// require function that do not set up the runtime, one IIFE unwrapped. When
// all they do is start an entry of the table, that is the entry: {entryId}.
function inlineEntry(code, block, after, req, ids) {
  const rest = block.body.slice(after).filter(
      (statement) => !t.isFunctionDeclaration(statement) &&
          !isRuntime(code, statement, req));
  if (rest.length === 0) return {};
  const started = rest.map((statement) => startsEntry(code, statement, req));
  if (started.every((id) => id !== undefined && ids.has(id))) {
    return {entryId: started[0]};
  }
  if (rest.length === 1) {
    let only = rest[0].expression;
    if (t.isUnaryExpression(only)) only = only.argument;
    if (t.isCallExpression(only) && only.arguments.length === 0 &&
        isFunction(only.callee) && only.callee.params.length === 0) {
      return {code: bodyCode(code, only.callee)};
    }
  }
  return {code: trimmed(code.slice(rest[0].start, rest[rest.length - 1].end))};
}

// The require function a statement declares: a function declaration, or
// what terser makes of one that runs once, `var t = function t(e) {...}(5)`.
function requireFunctionOf(statement) {
  if (t.isFunctionDeclaration(statement)) {
    return {fn: statement, req: statement.id.name};
  }
  if (!t.isVariableDeclaration(statement)) return {};
  for (const declarator of statement.declarations) {
    let init = declarator.init;
    if (t.isCallExpression(init)) init = init.callee;
    if (t.isFunctionExpression(init) && t.isIdentifier(declarator.id)) {
      return {fn: init, req: init.id ? init.id.name : declarator.id.name};
    }
  }
  return {};
}

// webpack's runtime, found in `block` (a function body or the program):
// {kind, modules} or undefined.
function webpackIn(code, block, owner, ownerCall) {
  for (let i = 0; i < block.body.length; i++) {
    const {fn, req} = requireFunctionOf(block.body[i]);
    if (!fn || fn.params.length !== 1 || !t.isIdentifier(fn.params[0])) {
      continue;
    }
    const name = calledTable(fn.body, fn.params[0].name);
    if (!name) continue;
    nearMiss = true;
    let table;
    let kind = 'webpack 5';
    for (const statement of block.body) {
      if (!t.isVariableDeclaration(statement)) continue;
      for (const declarator of statement.declarations) {
        if (t.isIdentifier(declarator.id, {name})) table = declarator.init;
      }
    }
    if (!table && owner && ownerCall) {
      const index = owner.params.findIndex((p) => t.isIdentifier(p, {name}));
      if (index >= 0) {
        table = ownerCall.arguments[index];
        kind = 'webpack 4';
      }
    }
    const found = table && tableModules(table);
    if (!found) continue;
    const ids = new Set(found.map((module) => module.id));
    const entry = inlineEntry(code, block, i + 1, req, ids);
    // The runtime's own text: the block without the table's modules.
    const runtime = block.body.map((statement) =>
        statement.start <= table.start && table.end <= statement.end ?
            code.slice(statement.start, table.start) + code.slice(table.end, statement.end) :
            code.slice(statement.start, statement.end)).join('\n');
    const assigned = new RegExp('(?:^|[^\\w$.])' + req.replace(/\$/g, '\\$') +
                                '\\.s\\s*=\\s*(?:(\\d+)|"([^"]*)"|\'([^\']*)\')')
        .exec(runtime);
    const entryId = entry.entryId ??
        (assigned ? assigned[1] ?? assigned[2] ?? assigned[3] : undefined);
    const modules = found.map(({id, fn}) => ({
      id, path: modulePath(id, fn), entry: id === entryId, code: bodyCode(code, fn),
    }));
    if (entry.code !== undefined) {
      // The development build names the entry's file in a comment.
      const named = /^\/\*!\**!\*\\\s*!\*{3} (.+?) \*{3}!/.exec(entry.code);
      modules.push({id: '', path: named ? named[1] : '', entry: true, code: entry.code});
    }
    return {kind, modules};
  }
  return undefined;
}

// `(self.webpackChunkX = self.webpackChunkX || []).push([[ids], table,
// ...])`, or what webpack 5 writes now, `(Array.isArray(X) ? X : X =
// []).push(...)`: a webpack chunk file.
function webpackChunk(code, call) {
  const callee = call.callee;
  if (!t.isMemberExpression(callee) || !t.isIdentifier(callee.property, {name: 'push'}) ||
      call.arguments.length !== 1 || !t.isArrayExpression(call.arguments[0]) ||
      !t.isArrayExpression(call.arguments[0].elements[0])) {
    return undefined;
  }
  nearMiss = true;
  const [ids, table] = call.arguments[0].elements;
  const found = t.isArrayExpression(ids) && table && tableModules(table);
  if (!found) return undefined;
  return {
    kind: 'webpack chunk',
    modules: found.map(({id, fn}) => ({
      id, path: modulePath(id, fn), entry: false, code: bodyCode(code, fn),
    })),
  };
}

// A folder path joined with a relative one, '.' and '..' resolved as far
// as the root allows.
function joinPath(folder, relative) {
  const parts = folder ? folder.split('/') : [];
  for (const part of relative.split('/')) {
    if (part === '.' || part === '') continue;
    if (part === '..' && parts.length && parts[parts.length - 1] !== '..') {
      parts.pop();
    } else {
      parts.push(part);
    }
  }
  return parts.join('/');
}

// The paths browserify's dependency maps give, as webcrack guesses them:
// the entry is index.js, a relative name is resolved from the file that
// requires it ('.js' added), a package name is its index.js under
// node_modules.
function browserifyPaths(dependencies, entryId) {
  const paths = new Map([[entryId, 'index.js']]);
  const queue = [entryId];
  while (queue.length) {
    const id = queue.shift();
    const from = paths.get(id);
    const folder = from.includes('/') ? from.slice(0, from.lastIndexOf('/')) : '';
    for (const [name, target] of dependencies.get(id) || []) {
      if (paths.has(target) || !dependencies.has(target)) continue;
      let path;
      if (name.startsWith('.')) {
        path = joinPath(folder, name);
        if (!/\.[cm]?js$|\.json$/.test(path)) path += '.js';
      } else {
        path = 'node_modules/' + name + (name.includes('/') ? '.js' : '/index.js');
      }
      paths.set(target, path);
      queue.push(target);
    }
  }
  return paths;
}

// browserify's call: ({id: [function, {name: id}]}, {}, [entry ids]).
function browserify(code, call) {
  const [table, cache, entries] = call.arguments;
  if (call.arguments.length !== 3 || !t.isObjectExpression(table) ||
      !t.isObjectExpression(cache) || !t.isArrayExpression(entries) ||
      table.properties.length === 0) {
    return undefined;
  }
  nearMiss = true;
  const modules = [];
  const dependencies = new Map();
  for (const property of table.properties) {
    const id = t.isObjectProperty(property) && keyId(property.key);
    const pair = id !== undefined && property.value;
    if (!t.isArrayExpression(pair) || pair.elements.length !== 2 ||
        !t.isFunctionExpression(pair.elements[0]) ||
        !t.isObjectExpression(pair.elements[1])) {
      return undefined;
    }
    const needs = [];
    for (const dependency of pair.elements[1].properties) {
      const name = t.isObjectProperty(dependency) && keyId(dependency.key);
      const value = dependency.value;
      if (name && (t.isNumericLiteral(value) || t.isStringLiteral(value))) {
        needs.push([name, String(value.value)]);
      }
    }
    dependencies.set(id, needs);
    modules.push({id, code: bodyCode(code, pair.elements[0])});
  }
  const first = entries.elements[0];
  const entryId = t.isNumericLiteral(first) || t.isStringLiteral(first) ?
      String(first.value) : undefined;
  const paths = entryId !== undefined && dependencies.has(entryId) ?
      browserifyPaths(dependencies, entryId) : new Map();
  return {
    kind: 'browserify',
    modules: modules.map((module) => ({
      id: module.id, path: paths.get(module.id) || '', entry: module.id === entryId,
      code: module.code,
    })),
  };
}

// The first bundle found in the tree, looking at a block's own statements
// before going into them (the runtime sits beside its module table).
function findBundle(code, ast) {
  nearMiss = false;
  const stack = [{node: ast.program}];
  while (stack.length) {
    const {node, owner, ownerCall} = stack.pop();
    if (t.isProgram(node) || t.isBlockStatement(node)) {
      const found = webpackIn(code, node, owner, ownerCall);
      if (found) return found;
    }
    if (t.isCallExpression(node)) {
      const found = webpackChunk(code, node) || browserify(code, node);
      if (found) return found;
    }
    const next = children(node);
    for (let i = next.length - 1; i >= 0; i--) {
      const child = next[i];
      // A function's body knows the function and the call that runs it.
      if (t.isFunction(node) && child === node.body) {
        stack.push({node: child, owner: node, ownerCall: node.calledBy});
      } else {
        if (t.isCallExpression(node) && child === node.callee) child.calledBy = node;
        stack.push({node: child});
      }
    }
  }
  return undefined;
}

// What webcrack's own unpacker finds, for the shapes above that it knows
// and this file does not.
async function webcrackBundle(code) {
  if (!nearMiss) return undefined;
  let result;
  try {
    result = await webcrack(code, {
      deobfuscate: false, unminify: false, jsx: false, mangle: false, unpack: true,
    });
  } catch (e) {
    return undefined;
  }
  if (!result.bundle || result.bundle.modules.size === 0) return undefined;
  const modules = [];
  for (const module of result.bundle.modules.values()) {
    const guessed = module.path === `./${module.isEntry ? 'index' : module.id}.js`;
    modules.push({
      id: module.id, path: guessed ? '' : module.path, entry: module.isEntry,
      code: module.code,
    });
  }
  return {kind: result.bundle.type, modules};
}

// The line that heads a module in the editor: its id, whether it is the
// entry, and its path where the bundle tells it.
function header(module) {
  let line = module.id === '' ? '// 入口模块' :
      '// 模块 ' + module.id + (module.entry ? '（入口）' : '');
  if (module.path && module.path !== module.id) line += '：' + module.path;
  return line.replace(/[\r\n\u2028\u2029]/g, ' ');  // one line, whatever the id
}

// {kind, modules: [{id, path, entry, code}], text}: the bundle's kind
// ('webpack 5', 'webpack 4', 'webpack chunk', 'browserify' or webcrack's
// 'webpack'), its modules in the bundle's order, and the text the editor
// shows, each module under its header. No modules and the text itself
// when it is no bundle; a syntax error throws.
export async function unbundle(code) {
  const ast = parse(code);
  const found = findBundle(code, ast) || await webcrackBundle(code);
  if (!found) return {kind: '', modules: [], text: code};
  const text = found.modules.map((module) => header(module) + '\n' + module.code)
      .join('\n\n') + '\n';
  return {kind: found.kind, modules: found.modules, text};
}
