// async functions behind the helpers that run a generator as one (Babel's
// _asyncToGenerator, esbuild's __async, TypeScript's __awaiter, known by
// behaviour, see helper_functions.js), where the generator is a real
// `function*` and the rewrite means exactly the same:
//   function f(a) { return __async(this, null, function* () { ... yield x ... }); }
//   function f(_0) { return __async(this, arguments, function* (a) { ... }); }
//   function f(a) { return __awaiter(this, void 0, void 0, function* () { ... }); }
//                                  -> async function f(a) { ... await x ... }
//   function f(_x) { return _f.apply(this, arguments); }
//   function _f() { _f = H(function* (a) { ... }); return _f.apply(this, arguments); }
//                                  -> async function f(a) { ... }
//   H(function* () { ... })()      -> (async function () { ... })()
// Generators lowered further to state machines stay as they are.
import { t } from './babel.js';

function isUndefined(node) {
  return t.isIdentifier(node, {name: 'undefined'}) ||
      (t.isUnaryExpression(node, {operator: 'void'}) && t.isNumericLiteral(node.argument));
}

// Parameters whose binding cannot throw: names, and a rest name.
function plainParams(params) {
  return params.every((p, i) => t.isIdentifier(p) ||
      (i === params.length - 1 && t.isRestElement(p) && t.isIdentifier(p.argument)));
}

// What the generator's own body uses, as an async body would see it;
// null when it cannot be one (yield*, a name `await`, a directive, its
// own name read).
function generatorUse(gen) {
  const node = gen.node;
  if (!node.generator || node.async || node.body.directives.length) return null;
  if (node.id) {
    const binding = gen.scope.getBinding(node.id.name);
    if (binding && binding.kind === 'local' && binding.referenced) return null;
  }
  const use = {self: false, args: false, yields: []};
  let fit = true;
  gen.get('body').traverse({
    Function(p) {
      if (!p.isArrowFunctionExpression()) p.skip();
    },
    ThisExpression() {
      use.self = true;
    },
    Identifier(p) {
      if (p.node.name === 'await') {
        fit = false;
        p.stop();
      } else if (p.node.name === 'arguments' && p.isReferencedIdentifier()) {
        use.args = true;
      }
    },
    YieldExpression(p) {
      if (p.node.delegate) {
        fit = false;
        p.stop();
      } else {
        use.yields.push(p);
      }
    },
  });
  return fit ? use : null;
}

// The generator as an async function's parts: yields become awaits.
function asAsync(use, gen) {
  for (const y of use.yields) {
    y.replaceWith(t.awaitExpression(y.node.argument || t.identifier('undefined')));
  }
  return gen.node.body;
}

// f(this, args, gen) or f(this, args, undefined, gen): the generator, what
// it is given as `this` and arguments, or null.
function helperCall(call, helpers) {
  if (!call || !call.isCallExpression()) return null;
  const args = call.node.arguments;
  if ((args.length !== 3 && args.length !== 4) ||
      (args.length === 4 && !isUndefined(args[2]))) {
    return null;
  }
  const self = t.isThisExpression(args[0]);
  if (!self && !t.isNullLiteral(args[0]) && !isUndefined(args[0])) return null;
  const given = args[1];
  const forwards = t.isIdentifier(given, {name: 'arguments'});
  if (!forwards && !t.isNullLiteral(given) && !isUndefined(given)) return null;
  const gen = call.get('arguments.' + (args.length - 1));
  if (!gen.isFunctionExpression()) return null;
  const use = generatorUse(gen);
  if (!use || (use.self && !self)) return null;
  if (!helpers.is(call.node.callee, call.scope,
                  args.length === 3 ? 'asyncThisArgs' : 'awaiter')) {
    return null;
  }
  return {gen, use, forwards};
}

// A function whose body hands itself to a helper.
function wrapped(path, helpers) {
  const node = path.node;
  if (node.async || node.generator || !plainParams(node.params)) return false;
  if ((path.isObjectMethod() || path.isClassMethod()) && node.kind !== 'method') return false;
  let call;
  if (t.isBlockStatement(node.body)) {
    if (node.body.body.length !== 1 || node.body.directives.length) return false;
    const ret = path.get('body.body.0');
    if (!ret.isReturnStatement()) return false;
    call = ret.get('argument');
  } else {
    call = path.get('body');
  }
  const found = helperCall(call, helpers);
  if (!found) return false;
  const arrow = path.isArrowFunctionExpression();
  if (found.use.args && (!found.forwards || arrow)) return false;
  const params = found.gen.node.params;
  if (params.length) {
    // The generator takes the function's arguments under its own names;
    // the function's own are only there for its length.
    if (!found.forwards || arrow || params.length !== node.params.length ||
        !params.every((p) => t.isIdentifier(p)) ||
        node.params.some((p) => !t.isIdentifier(p) ||
                         path.scope.getBinding(p.name).referenced)) {
      return false;
    }
    node.params = params;
  }
  node.body = asAsync(found.use, found.gen);
  node.expression = false;
  node.async = true;
  return true;
}

// Babel's pair of functions for an async function declaration.
function declarationPair(path, helpers) {
  const node = path.node;
  if (node.async || node.generator || !node.id || !node.params.every((p) => t.isIdentifier(p)) ||
      node.body.body.length !== 1 || node.body.directives.length) {
    return false;
  }
  const inner = applied(path.get('body.body.0'));
  if (!inner) return false;
  const binding = path.scope.getBinding(inner);
  if (!binding || !binding.path.isFunctionDeclaration() || binding.path.node === path.node ||
      binding.path.parent !== path.parent) {
    return false;
  }
  const other = binding.path;
  const body = other.get('body.body');
  if (other.node.params.length || other.node.body.directives.length || body.length !== 2 ||
      !body[0].isExpressionStatement() || applied(body[1]) !== inner) {
    return false;
  }
  const set = body[0].get('expression');
  if (!set.isAssignmentExpression({operator: '='}) ||
      !t.isIdentifier(set.node.left, {name: inner})) {
    return false;
  }
  const call = set.get('right');
  if (!call.isCallExpression() || call.node.arguments.length !== 1) return false;
  const gen = call.get('arguments.0');
  if (!gen.isFunctionExpression() || !gen.node.params.every((p) => t.isIdentifier(p)) ||
      gen.node.params.length !== node.params.length) {
    return false;
  }
  // The pair's own uses of the name are its only ones.
  const uses = binding.referencePaths.filter((r) => !r.findParent((p) => p === path || p === other));
  if (uses.length || binding.constantViolations.some((v) => v.node !== set.node)) return false;
  const use = generatorUse(gen);
  if (!use || !helpers.is(call.node.callee, call.scope, 'asyncToGenerator')) return false;
  node.params = gen.node.params;
  node.body = asAsync(use, gen);
  node.async = true;
  other.remove();
  return true;
}

// The name in `return NAME.apply(this, arguments)`, or null.
function applied(statement) {
  if (!statement.isReturnStatement()) return null;
  const call = statement.node.argument;
  if (!t.isCallExpression(call) || call.arguments.length !== 2 ||
      !t.isThisExpression(call.arguments[0]) ||
      !t.isIdentifier(call.arguments[1], {name: 'arguments'}) ||
      !t.isMemberExpression(call.callee) || call.callee.computed ||
      !t.isIdentifier(call.callee.property, {name: 'apply'}) ||
      !t.isIdentifier(call.callee.object)) {
    return null;
  }
  return call.callee.object.name;
}

// H(function* () {...})() where the body needs no `this` or arguments.
function calledAtOnce(path, helpers) {
  const node = path.node;
  if (node.arguments.length || !t.isCallExpression(node.callee)) return false;
  const call = path.get('callee');
  if (call.node.arguments.length !== 1) return false;
  const gen = call.get('arguments.0');
  if (!gen.isFunctionExpression() || gen.node.params.length) return false;
  const use = generatorUse(gen);
  if (!use || use.self || use.args ||
      !helpers.is(call.node.callee, call.scope, 'asyncToGenerator')) {
    return false;
  }
  const fn = t.functionExpression(null, [], asAsync(use, gen), false, true);
  path.get('callee').replaceWith(fn);
  return true;
}

// The visitor that writes the async functions back; `counts.asyncs` counts
// them.
export function asyncVisitor(helpers, counts) {
  return {
    Function: {
      exit(path) {
        if ((path.isFunctionDeclaration() && declarationPair(path, helpers)) ||
            wrapped(path, helpers)) {
          counts.asyncs += 1;
        }
      },
    },
    CallExpression: {
      exit(path) {
        if (calledAtOnce(path, helpers)) counts.asyncs += 1;
      },
    },
  };
}
