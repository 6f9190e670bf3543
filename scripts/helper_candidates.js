// Whether the passes for the spreads of objects and arrays can change
// anything, found before the scopes of the whole program are worked out:
// on a big bundle that costs more than all of 还原's other passes together,
// and their gates (a built-in read somewhere, a call handed an object or
// array literal) hold for nearly any big program. A call can become a
// spread only where its callee is a helper that passes a probe; here each
// callee's declaration is found by reading the names that enclose the call,
// and its code (with the helpers it calls, found the same way) is tried on
// the probes as the passes would try it. When none passes, the passes have
// nothing to do. Reading names this way may take a declaration for another
// (an `eval`, a name a block declares between a function's and its use);
// the passes, which run on real scopes, decide all that they change.
import { generate, t, walkNodes } from './babel.js';
import {
  LONGEST_HELPER, dottedRoot, guardedFunction, helperPasses, mentionedBy,
} from './helper_functions.js';

// The names a node that makes a scope declares in it, with what declares
// each: {kind, node}, where node is the declarator or declaration.
function declaredIn(node, parent, cache) {
  let names = cache.get(node);
  if (names !== undefined) return names;
  names = null;
  if (t.isFunction(node)) {
    names = new Map();
    for (const param of node.params) addNames(names, param, 'param', param);
    if (!t.isArrowFunctionExpression(node)) names.set('arguments', {kind: 'arguments'});
    if (node.id && t.isFunctionExpression(node)) {
      names.set(node.id.name, {kind: 'self', node});
    }
    if (t.isBlockStatement(node.body)) hoisted(node.body.body, names, true);
  } else if (t.isProgram(node)) {
    names = new Map();
    hoisted(node.body, names, true);
  } else if (t.isBlockStatement(node) || t.isStaticBlock(node)) {
    // A function's body is its function's.
    if (!t.isFunction(parent)) {
      names = new Map();
      lexical(node.body, names);
    }
  } else if (t.isSwitchStatement(node)) {
    names = new Map();
    for (const c of node.cases) lexical(c.consequent, names);
  } else if (t.isCatchClause(node)) {
    names = new Map();
    if (node.param) addNames(names, node.param, 'param', node.param);
  } else if (t.isForStatement(node) || t.isForInStatement(node) || t.isForOfStatement(node)) {
    const head = t.isForStatement(node) ? node.init : node.left;
    if (t.isVariableDeclaration(head) && head.kind !== 'var') {
      names = new Map();
      lexical([head], names);
    }
  } else if (t.isClassExpression(node) && node.id) {
    names = new Map([[node.id.name, {kind: 'self', node}]]);
  }
  cache.set(node, names);
  return names;
}

function addNames(names, target, kind, node) {
  for (const name of Object.keys(t.getBindingIdentifiers(target))) {
    if (!names.has(name)) names.set(name, {kind, node});
  }
}

// What `statements` declare for their block: let, const, classes and
// functions.
function lexical(statements, names) {
  for (const s of statements) {
    if (t.isVariableDeclaration(s) && s.kind !== 'var') {
      for (const d of s.declarations) addNames(names, d.id, 'let', d);
    } else if ((t.isFunctionDeclaration(s) || t.isClassDeclaration(s)) && s.id) {
      names.set(s.id.name, {kind: t.isFunctionDeclaration(s) ? 'function' : 'let', node: s});
    }
  }
}

// What a function's body or a program declares: its own lexical names, and
// the var declarations and functions anywhere in its statements.
function hoisted(statements, names, top) {
  if (top) lexical(statements, names);
  for (const s of statements) {
    if (!s) continue;
    if (t.isVariableDeclaration(s)) {
      if (s.kind === 'var') {
        for (const d of s.declarations) addNames(names, d.id, 'var', d);
      }
    } else if (t.isFunctionDeclaration(s)) {
      if (!top && s.id && !names.has(s.id.name)) {
        names.set(s.id.name, {kind: 'function', node: s});
      }
    } else if (t.isBlockStatement(s)) {
      hoisted(s.body, names, false);
    } else if (t.isIfStatement(s)) {
      hoisted([s.consequent, s.alternate], names, false);
    } else if (t.isLabeledStatement(s) || t.isWhileStatement(s) || t.isDoWhileStatement(s) ||
               t.isWithStatement(s)) {
      hoisted([s.body], names, false);
    } else if (t.isForStatement(s) || t.isForInStatement(s) || t.isForOfStatement(s)) {
      hoisted([t.isForStatement(s) ? s.init : s.left, s.body], names, false);
    } else if (t.isTryStatement(s)) {
      hoisted([s.block, s.handler && s.handler.body, s.finalizer], names, false);
    } else if (t.isSwitchStatement(s)) {
      for (const c of s.cases) hoisted(c.consequent, names, false);
    }
  }
}

// The declaration of `name` as seen from below the last of `ancestors`:
// {kind, node, chain()} (chain: the ancestors down to the node that
// declares it), or null for a global.
function resolve(name, ancestors, cache) {
  for (let i = ancestors.length - 1; i >= 0; i -= 1) {
    const names = declaredIn(ancestors[i], i > 0 ? ancestors[i - 1] : null, cache);
    const found = names && names.get(name);
    if (found) {
      return {kind: found.kind, node: found.node, chain: () => ancestors.slice(0, i + 1)};
    }
  }
  return null;
}

// What a declaration that may be a helper's gives: {words, deps, code()}
// (the names and strings it reads, the declarations it reads from outside
// it in the order it reads them first, its code as the passes make it), or
// null when it is no helper's shape. Read once for each declaration.
function readDeclaration(d, state) {
  let read = state.read.get(d.node);
  if (read !== undefined) return read;
  read = null;
  state.read.set(d.node, read);
  const node = d.node;
  const outer = d.chain();
  let holder = null;
  if (d.kind === 'function' && t.isFunctionDeclaration(node)) {
    holder = node;
  } else if ((d.kind === 'var' || d.kind === 'let') && t.isVariableDeclarator(node) &&
             t.isIdentifier(node.id) && node.init) {
    const init = node.init;
    if (guardedFunction(init)) {
      holder = init.right;
    } else if (t.isFunction(init)) {
      holder = init;
    } else {
      const root = dottedRoot(init);
      if (root !== null && !resolve(root.name, outer, state.cache)) holder = init;
    }
  }
  if (holder === null || holder.end - holder.start > LONGEST_HELPER) return null;
  const words = [];
  const deps = new Map();
  // `above`: the nodes above each, the holder first.
  walkNodes(holder, (n, above) => {
    if (t.isStringLiteral(n)) {
      words.push(n.value);
      return false;
    }
    if (!t.isIdentifier(n)) return true;
    words.push(n.name);
    const parent = above.length ? above[above.length - 1] : null;
    if (parent && !t.isReferenced(n, parent, above.length > 1 ? above[above.length - 2] : null)) {
      return false;
    }
    if (resolve(n.name, above, state.cache)) return false;
    const dep = resolve(n.name, outer, state.cache);
    if (dep && !deps.has(dep.node)) deps.set(dep.node, dep);
    return false;
  });
  read = {
    words: words.join(' '),
    deps: [...deps.values()],
    code: () => t.isFunctionDeclaration(node)
      ? generate(node, true)
      : 'var ' + node.id.name + ' = ' + generate(holder, true) + ';',
  };
  state.read.set(d.node, read);
  return read;
}

// The code of a helper and of what it reads from outside, as the passes
// make it, or null when it is no helper's shape or names nothing that one
// of `probes` looks for (what they look for are names, and making the code
// costs more than reading them).
function helperCode(found, probes, state) {
  const order = [];
  const seen = new Set();
  const visit = (d) => {
    if (seen.has(d.node)) return true;
    seen.add(d.node);
    const read = readDeclaration(d, state);
    if (read === null) return false;
    for (const dep of read.deps) {
      if (!visit(dep)) return false;
    }
    order.push(read);
    return true;
  };
  if (!visit(found)) return null;
  const named = order.map((read) => read.words).join(' ');
  if (!probes.some((probe) => mentionedBy(named, probe))) return null;
  return order.map((read) => read.code()).join('\n');
}

// Answers, for `calls` ({node, ancestors}: calls whose shape a pass looks
// at, with the nodes above each), whether the callee of any of them may be
// a helper that passes one of `probes` (probes whose mentions are names or
// strings, as the spreads' are). What it reads of the program serves every
// question asked.
export class HelperCalls {
  constructor(calls, sandbox) {
    this.calls = calls;
    this.sandbox = sandbox;
    this.state = {cache: new Map(), read: new Map()};
  }

  mayPass(probes) {
    const tried = new Map();
    for (const {node, ancestors} of this.calls) {
      if (!t.isIdentifier(node.callee)) continue;
      const found = resolve(node.callee.name, ancestors, this.state.cache);
      if (!found || !found.node) continue;
      let passes = tried.get(found.node);
      if (passes === undefined) {
        const code = helperCode(found, probes, this.state);
        passes = code !== null &&
            probes.some((probe) => helperPasses(this.sandbox, code, node.callee.name, probe));
        tried.set(found.node, passes);
      }
      if (passes) return true;
    }
    return false;
  }
}
