// Functions whose parameters and variables were all moved into one rest
// array, as js-confuser's variable masking leaves them:
//
//   function tally(...M) {
//     M["length"] = 1;
//     M[-89] = 0;
//     for (M["b"] = 0; M["b"] < M[0]["length"]; M["b"]++) M[-89] += M[0][M["b"]];
//     return M[-89];
//   }
//
// `M["length"] = 1` first (after declarations that run nothing, where
// flattened code puts them) cuts the arguments down to the parameters there
// were; every other slot starts out undefined, as a variable does. It comes
// back as `function tally(p0) { var v0, v1; ... }`: slots below the count
// become parameters in their order, the others `var`s. Without that first
// statement the count is the most arguments any call passes, which holds
// when the function is a declaration that is only ever called by name.
//
// Only where the array is nothing but its slots: every use is `M[literal]`
// (never M itself, passed on, spread or indexed by a computed key), no slot
// name is one an array inherits (`map`, `length`), and the function neither
// reads `arguments` (a rest parameter unlinks it from the parameters) nor
// holds `eval` or `with`, which could see the names, nor calls what a slot
// holds (`M[0](x)` hands the array over as `this`). A function with
// parameters reports their count as its `length` where the rest array
// reports 0: it comes back only when nothing can read its `length` (no
// parameters, or a declaration or variable only ever called).
import { freshScopes, programPathOf, t, treeChanged } from './babel.js';

// The property key a literal slot index stands for, or undefined.
function slotKey(member) {
  const key = member.property;
  if (!member.computed) return t.isIdentifier(key) ? key.name : undefined;
  if (t.isStringLiteral(key)) return key.value;
  if (t.isNumericLiteral(key)) return String(key.value);
  if (t.isUnaryExpression(key, {operator: '-'}) && t.isNumericLiteral(key.argument)) {
    return String(-key.argument.value);
  }
  return undefined;
}

function isArrayIndex(key) {
  return /^(?:0|[1-9]\d{0,8})$/.test(key);
}

// `var` statements without values, which run nothing.
function bareDeclaration(node) {
  return t.isVariableDeclaration(node, {kind: 'var'}) &&
      node.declarations.every((d) => t.isIdentifier(d.id) && !d.init);
}

// The index of the first of `statements` past the bare declarations that
// open them.
function pastBareDeclarations(statements) {
  let at = 0;
  while (at < statements.length && bareDeclaration(statements[at])) at += 1;
  return at;
}

// `M["length"] = 3;` or `M.length = 3;` as the body's first statement (but
// for declarations that run nothing): the statement's path and the count.
function lengthCut(fn, name) {
  const first = fn.get(`body.body.${pastBareDeclarations(fn.node.body.body)}`);
  if (!first || !first.node || !first.isExpressionStatement()) return null;
  const expression = first.node.expression;
  if (!t.isAssignmentExpression(expression, {operator: '='}) ||
      !t.isMemberExpression(expression.left) ||
      !t.isIdentifier(expression.left.object, {name}) ||
      !t.isNumericLiteral(expression.right) ||
      !Number.isInteger(expression.right.value) || expression.right.value > 255) {
    return null;
  }
  if (slotKey(expression.left) !== 'length') return null;
  return {path: first, count: expression.right.value};
}

// Whether the body reads its own `arguments` (arrows see the function's),
// or holds `eval` or `with`, anywhere inside.
function seesItsNames(fn) {
  let found = false;
  fn.traverse({
    noScope: true,
    Identifier(inner) {
      const name = inner.node.name;
      const owner = () => inner.findParent((p) => p.isFunction() && !p.isArrowFunctionExpression());
      if (name === 'eval' || (name === 'arguments' && owner().node === fn.node)) {
        found = true;
        inner.stop();
      }
    },
    WithStatement(inner) {
      found = true;
      inner.stop();
    },
  });
  return found;
}

// The variable a function is known by when nothing else holds it: its
// declaration's name, a variable it is the value of, or a `var` without a
// value that is given the function once (`v0 = function () {...}`).
function ownBinding(fn) {
  if (fn.isFunctionDeclaration() && fn.node.id) {
    const binding = fn.parentPath.scope.getBinding(fn.node.id.name);
    return binding && binding.path.node === fn.node && !binding.constantViolations.length ?
        binding : undefined;
  }
  const parent = fn.parentPath;
  if (parent.isVariableDeclarator() && fn.key === 'init' && t.isIdentifier(parent.node.id)) {
    const binding = parent.scope.getBinding(parent.node.id.name);
    return binding && binding.path.node === parent.node && !binding.constantViolations.length ?
        binding : undefined;
  }
  if (parent.isAssignmentExpression({operator: '='}) && fn.key === 'right' &&
      t.isIdentifier(parent.node.left)) {
    const binding = parent.scope.getBinding(parent.node.left.name);
    return binding && binding.kind === 'var' && binding.path.isVariableDeclarator() &&
        !binding.path.node.init && binding.constantViolations.length === 1 &&
        binding.constantViolations[0].node === parent.node ? binding : undefined;
  }
  return undefined;
}

// The calls of a function that is only ever called by name (never read as
// a value, whose `length` nobody can then see; `typeof` is no reading), or
// null.
function onlyCalls(fn) {
  const binding = ownBinding(fn);
  if (!binding) return null;
  const calls = [];
  for (const ref of binding.referencePaths) {
    const call = ref.parentPath;
    if (call.isUnaryExpression({operator: 'typeof'})) continue;
    if (!(call.isCallExpression() || call.isNewExpression()) || ref.key !== 'callee') {
      return null;
    }
    calls.push(call.node);
  }
  return calls;
}

// Names taken anywhere inside the function, which the new names must not
// meet.
function namesInside(fn) {
  const names = new Set();
  fn.traverse({
    noScope: true,
    Identifier(inner) {
      names.add(inner.node.name);
    },
  });
  if (fn.node.id) names.add(fn.node.id.name);
  return names;
}

function newName(prefix, taken) {
  for (let n = 0; ; n += 1) {
    const name = prefix + n;
    if (!taken.has(name)) {
      taken.add(name);
      return name;
    }
  }
}

// Gives the function back its parameters and variables; true when it did.
// `bare` says it is only ever called without arguments and nothing reads
// its `length`: every slot is a variable.
function unmask(fn, confuser, bare = false) {
  const params = fn.node.params;
  if (params.length !== 1 || !t.isRestElement(params[0]) ||
      !t.isIdentifier(params[0].argument) || !t.isBlockStatement(fn.node.body)) {
    return false;
  }
  const name = params[0].argument.name;
  const binding = fn.scope.getBinding(name);
  if (!binding || binding.kind !== 'param' || binding.constantViolations.length) {
    return false;
  }
  const cut = lengthCut(fn, name);
  const uses = [];
  for (const ref of binding.referencePaths) {
    if (cut && ref.parentPath.parentPath.node === cut.path.node.expression) continue;
    const member = ref.parentPath;
    if (!member.isMemberExpression() || ref.key !== 'object') return false;
    const key = slotKey(member.node);
    if (key === undefined || (!isArrayIndex(key) && key in [])) return false;
    if (member.parentPath.isUnaryExpression({operator: 'delete'})) return false;
    // `M[0](x)` calls with the array as `this`; `p0(x)` would not.
    if ((member.parentPath.isCallExpression() || member.parentPath.isOptionalCallExpression()) &&
        member.key === 'callee' ||
        member.parentPath.isTaggedTemplateExpression() && member.key === 'tag') {
      return false;
    }
    uses.push({member, key});
  }
  if ((!uses.length && !cut && !bare) || seesItsNames(fn)) return false;
  // How many slots were parameters.
  let count;
  const calls = onlyCalls(fn);
  if (cut) {
    count = cut.count;
  } else if (bare) {
    count = 0;
  } else {
    // Without the cut, calls with more arguments would fill the variables.
    if (!calls || !fn.isFunctionDeclaration()) return false;
    count = 0;
    for (const call of calls) {
      if (call.arguments.some((a) => t.isSpreadElement(a))) return false;
      count = Math.max(count, call.arguments.length);
    }
  }
  // `length` was 0 and becomes the count.
  if (count > 0 && !calls) return false;

  const taken = namesInside(fn);
  const paramNames = [];
  for (let i = 0; i < count; i += 1) paramNames.push(newName('p', taken));
  const locals = new Map();
  for (const {key} of uses) {
    if (isArrayIndex(key) && Number(key) < count) continue;
    if (!locals.has(key)) locals.set(key, newName('v', taken));
  }
  // A rest array read only at the arguments' places is ordinary code, or
  // masking where the program shows js-confuser's other marks.
  if (!cut && !locals.size && !confuser) return false;
  for (const {member, key} of uses) {
    const index = isArrayIndex(key) ? Number(key) : -1;
    const local = index >= 0 && index < count ? paramNames[index] : locals.get(key);
    member.replaceWith(t.identifier(local));
  }
  if (cut) cut.path.remove();
  fn.node.params = paramNames.map((n) => t.identifier(n));
  const undeclared = declareAtFirstValue(fn.node.body.body, new Set(locals.values()));
  if (undeclared.length) {
    fn.node.body.body.unshift(t.variableDeclaration('var', undeclared.map(
        (n) => t.variableDeclarator(t.identifier(n)))));
  }
  return true;
}

// A function its caller knows to be called only without arguments, and
// never read as a value: js-confuser's dispatcher's own.
export function unmaskCalledBare(fn) {
  return unmask(fn, true, true);
}

function maskedFunctions(ast) {
  const masked = [];
  programPathOf(ast).traverse({
    Function(path) {
      const params = path.node.params;
      if (params.length === 1 && t.isRestElement(params[0])) masked.push(path);
    },
  });
  return masked;
}

// `[v0, [v1]] = payload` (`[]` may stand for an argument not kept), each
// name one of `names` and there once.
function unpacking(node, names) {
  if (!t.isAssignmentExpression(node, {operator: '='}) || !t.isArrayPattern(node.left) ||
      !t.isIdentifier(node.right) || names.has(node.right.name)) {
    return false;
  }
  const targets = [];
  const plain = (pattern) => pattern.elements.every((e) => {
    if (t.isArrayPattern(e)) return plain(e);
    if (!t.isIdentifier(e) || !names.has(e.name)) return false;
    targets.push(e.name);
    return true;
  });
  return plain(node.left) && targets.length > 0 && new Set(targets).size === targets.length;
}

// The names a pattern of names and arrays of them gives values to.
function patternNames(pattern) {
  return pattern.elements.flatMap((e) => (t.isArrayPattern(e) ? patternNames(e) : [e.name]));
}

// `var a, b; [a, b] = payload;` opening a function becomes `var [a, b] =
// payload;`, as the function was written (a `var` holds from the top of
// the function wherever it stands); gives whether it did.
export function declareUnpacking(statements) {
  const at = pastBareDeclarations(statements);
  const statement = statements[at];
  const names = new Set(statements.slice(0, at).flatMap((d) => d.declarations.map((v) => v.id.name)));
  if (!t.isExpressionStatement(statement) || !unpacking(statement.expression, names)) return false;
  const {left, right} = statement.expression;
  const unpacked = new Set(patternNames(left));
  for (const declaration of statements.slice(0, at)) {
    declaration.declarations = declaration.declarations.filter((d) => !unpacked.has(d.id.name));
  }
  statements[at] = t.variableDeclaration('var', [t.variableDeclarator(left, right)]);
  for (let i = at - 1; i >= 0; i -= 1) {
    if (!statements[i].declarations.length) statements.splice(i, 1);
  }
  return true;
}

// `v0 = [];` and `for (v1 = 0; ...)` among the body's own statements
// become `var v0 = [];` and `for (var v1 = 0; ...)` where a variable is
// first given a value there (a `var` holds from the top of the function
// wherever it stands); gives the names left to declare at the top.
function declareAtFirstValue(statements, names) {
  const assigned = (node) => t.isAssignmentExpression(node, {operator: '='}) &&
      t.isIdentifier(node.left) && names.has(node.left.name) ? node : null;
  const declaration = (node) => {
    names.delete(node.left.name);
    return t.variableDeclaration('var', [t.variableDeclarator(node.left, node.right)]);
  };
  for (let i = 0; i < statements.length; i += 1) {
    const statement = statements[i];
    if (t.isExpressionStatement(statement) && assigned(statement.expression)) {
      statements[i] = declaration(statement.expression);
    } else if (t.isExpressionStatement(statement) && unpacking(statement.expression, names)) {
      const {left, right} = statement.expression;
      for (const name of patternNames(left)) names.delete(name);
      statements[i] = t.variableDeclaration('var', [t.variableDeclarator(left, right)]);
    } else if (t.isForStatement(statement) && assigned(statement.init)) {
      statement.init = declaration(statement.init);
    }
  }
  return [...names];
}

// `function (...args) { var M, x; [...M] = args; M.length = 1; ... }`, as
// flattened code leaves a masked function: `args` read only there, `M`
// given only that copy, which is as new an array of the arguments as the
// rest parameter. It becomes `function (...M) { var x; M.length = 1; ...
// }`. Gives whether it did.
function restoreRestArray(fn) {
  const params = fn.node.params;
  if (params.length !== 1 || !t.isRestElement(params[0]) || !t.isIdentifier(params[0].argument) ||
      !t.isBlockStatement(fn.node.body)) {
    return false;
  }
  const body = fn.node.body.body;
  const at = pastBareDeclarations(body);
  const copy = body[at];
  if (!copy || !t.isExpressionStatement(copy)) return false;
  const assignment = copy.expression;
  if (!t.isAssignmentExpression(assignment, {operator: '='}) ||
      !t.isIdentifier(assignment.right, {name: params[0].argument.name}) ||
      !t.isArrayPattern(assignment.left) || assignment.left.elements.length !== 1 ||
      !t.isRestElement(assignment.left.elements[0]) ||
      !t.isIdentifier(assignment.left.elements[0].argument)) {
    return false;
  }
  const name = assignment.left.elements[0].argument.name;
  const args = fn.scope.getBinding(params[0].argument.name);
  const array = fn.scope.getBinding(name);
  if (!args || args.kind !== 'param' || args.references !== 1 || args.constantViolations.length ||
      !array || array.kind !== 'var' || array.scope !== fn.scope ||
      array.constantViolations.length !== 1 ||
      array.constantViolations[0].node !== assignment || seesItsNames(fn)) {
    return false;
  }
  const declaration = body.slice(0, at).find((node) => node.declarations.includes(array.path.node));
  if (!declaration) return false;
  declaration.declarations = declaration.declarations.filter((d) => d !== array.path.node);
  body.splice(at, 1);
  if (!declaration.declarations.length) body.splice(body.indexOf(declaration), 1);
  fn.node.params = [t.restElement(t.identifier(name))];
  return true;
}

// `confuser` says the program is known to be js-confuser's: then a
// function that only reads its arguments' places, which ordinary code
// does too, is taken for masked as well.
export function unmaskVariables(ast, confuser) {
  freshScopes();
  let masked = maskedFunctions(ast);
  // Rest arrays copied first (in what is known to be js-confuser's), which
  // changes the scopes.
  const restored = confuser ? masked.filter(restoreRestArray).length : 0;
  if (restored) {
    treeChanged();
    freshScopes();
    masked = maskedFunctions(ast);
  }
  let undone = restored;
  for (const fn of masked) {
    if (unmask(fn, confuser)) undone += 1;
  }
  // What the first found tells of the others.
  if (undone && !confuser) {
    for (const fn of masked) {
      if (fn.node && t.isRestElement(fn.node.params[0]) && unmask(fn, true)) undone += 1;
    }
  }
  if (undone) treeChanged();
  return undone;
}
