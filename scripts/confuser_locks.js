// The locks js-confuser puts into code, taken out where each is recognised
// whole. Each keeps code from running once it is reformatted, debugged or
// moved, which is what decoding does to it:
// - self-defending: a function made on the spot that tests its own source
//   for a line break and, if it finds one, loops forever;
// - integrity: a function whose body first hashes the source of the function
//   holding its real body and compares the hash with a number;
// - tamper protection's test that the code runs in sloppy mode;
// - `debugger` statements (anti-debug);
// - the domain lock (`new RegExp("example.com").test(window.location.href)`)
//   and the start and end dates (`Date.now() < 1735689600000`), whose
//   countermeasures are all their tests guard.
// In the code as it was shipped, the first three never reach their
// countermeasures: taking them out changes nothing it computes.
import { freshScopes, literalValue, memberName, programPathOf, someNode, t, treeChanged,
         walkNodes } from './babel.js';

function isValue(node, value) {
  const literal = literalValue(node);
  return !!literal && literal.value === value;
}

// `true`, also as the last round left it: `!0x0`, `!![]`, `1`.
function isTrue(node) {
  if (isValue(node, true) || (t.isNumericLiteral(node) && node.value !== 0)) return true;
  if (!t.isUnaryExpression(node, {operator: '!'})) return false;
  const argument = node.argument;
  return isValue(argument, 0) || (t.isUnaryExpression(argument, {operator: '!'}) &&
                                  t.isArrayExpression(argument.argument));
}

// `while (true) {}`: the countermeasure js-confuser puts by default, maybe
// with a lock's `debugger` or dead code's empty function inside.
export function isEndlessLoop(node) {
  if (!t.isWhileStatement(node) || !isTrue(node.test)) return false;
  const body = t.isBlockStatement(node.body) ? node.body.body : [node.body];
  return body.every((s) => t.isDebuggerStatement(s) || t.isEmptyStatement(s) ||
                          (t.isFunctionDeclaration(s) && !s.body.body.length));
}

// `new RegExp("\n")`: the pattern self-defending tests its own source with.
export function isLineBreakPattern(node) {
  return t.isNewExpression(node) && t.isIdentifier(node.callee, {name: 'RegExp'}) &&
      node.arguments.length === 1 && t.isStringLiteral(node.arguments[0], {value: '\n'});
}

// Whether the text may hold any lock: a cheap walk of the nodes, before the
// walk with scopes.
export function mayHoldLocks(ast) {
  return someNode(ast, (node) => node.type === 'DebuggerStatement' || isEndlessLoop(node) ||
                                 isLineBreakPattern(node));
}

// The function that the statements of `body` from `at` on declare under
// one name: `function f() {...}`, `var f = function () {...}`, or `var f;
// f = function () {...}` (the declaration moved apart); gives {name, fn,
// next}, next being where the statements after it start.
function declaredFunction(body, at) {
  const statement = body[at];
  if (t.isFunctionDeclaration(statement)) {
    return {name: statement.id.name, fn: statement, next: at + 1};
  }
  if (!t.isVariableDeclaration(statement) || statement.declarations.length !== 1) return null;
  const {id, init} = statement.declarations[0];
  if (!t.isIdentifier(id)) return null;
  if (t.isFunctionExpression(init)) return {name: id.name, fn: init, next: at + 1};
  const given = !init && body[at + 1];
  const assignment = t.isExpressionStatement(given) && given.expression;
  if (!t.isAssignmentExpression(assignment, {operator: '='}) ||
      !t.isIdentifier(assignment.left, {name: id.name}) ||
      !t.isFunctionExpression(assignment.right)) {
    return null;
  }
  return {name: id.name, fn: assignment.right, next: at + 2};
}

function isPlainFunction(fn, params = 0) {
  return t.isFunction(fn) && fn.params.length === params && !fn.async && !fn.generator &&
      t.isBlockStatement(fn.body);
}

function isCallOf(node, name, args = 0) {
  return t.isCallExpression(node) && t.isIdentifier(node.callee, {name}) &&
      node.arguments.length === args;
}

// The variable a statement declares with its value (`var r = new
// RegExp(...)`), or declares alone and the next one gives it (`var r; r =
// new RegExp(...)`): gives {id, init}.
function variableGiven(statement, next) {
  if (!t.isVariableDeclaration(statement) || statement.declarations.length !== 1) return null;
  const {id, init} = statement.declarations[0];
  if (!t.isIdentifier(id) || !init === !next) return null;
  if (!next) return {id, init};
  const assignment = t.isExpressionStatement(next) && next.expression;
  if (!t.isAssignmentExpression(assignment, {operator: '='}) ||
      !t.isIdentifier(assignment.left, {name: id.name})) {
    return null;
  }
  return {id, init: assignment.right};
}

// `(function () { function f() {...} <one statement> })();`: a function
// made on the spot and called at once, that declares a function and then
// does one thing. Gives {declared, last} (see declaredFunction), or null.
function declaresThenDoes(statement) {
  const call = t.isExpressionStatement(statement) && statement.expression;
  if (!t.isCallExpression(call) || call.arguments.length || !isPlainFunction(call.callee)) {
    return null;
  }
  const body = call.callee.body.body;
  const declared = declaredFunction(body, 0);
  if (!declared || !isPlainFunction(declared.fn) || declared.next !== body.length - 1) {
    return null;
  }
  return {declared, last: body[declared.next]};
}

// `(function () { var named = function () { const test = function () {
// const regExp = new RegExp("\n"); return regExp.test(named); }; if (test())
// {...} }; return named(); })();`
function isSelfDefending(statement) {
  const iife = declaresThenDoes(statement);
  if (!iife || !t.isReturnStatement(iife.last) ||
      !isCallOf(iife.last.argument, iife.declared.name)) {
    return false;
  }
  const named = iife.declared;
  // The test and the `if` that loops on it, or the test alone once an
  // earlier round took the loop out (see isLineBreakTrap).
  const inner = named.fn.body.body;
  const test = declaredFunction(inner, 0);
  if (!test || !isPlainFunction(test.fn) || inner.length > test.next + 1 ||
      (inner.length === test.next + 1 &&
       (!t.isIfStatement(inner[test.next]) || !isCallOf(inner[test.next].test, test.name)))) {
    return false;
  }
  const steps = test.fn.body.body;
  const made = steps.length === 2 && variableGiven(steps[0]) ||
      steps.length === 3 && variableGiven(steps[0], steps[1]);
  const last = steps[steps.length - 1];
  if (!made || !t.isReturnStatement(last)) return false;
  const {id, init} = made;
  const returned = last.argument;
  return t.isIdentifier(id) && t.isNewExpression(init) &&
      t.isIdentifier(init.callee, {name: 'RegExp'}) && init.arguments.length === 1 &&
      t.isStringLiteral(init.arguments[0]) && t.isCallExpression(returned) &&
      t.isMemberExpression(returned.callee) &&
      t.isIdentifier(returned.callee.object, {name: id.name}) &&
      memberName(returned.callee) === 'test' && returned.arguments.length === 1 &&
      t.isIdentifier(returned.arguments[0], {name: named.name});
}

// `(function () { function strict() { try { var a = []; delete a.length; }
// catch (e) { return true; } return false; } if (strict()) {...} })();`
function isSloppyModeTest(statement) {
  const made = declaresThenDoes(statement);
  const check = made && made.last;
  if (!check || !t.isIfStatement(check) || check.alternate ||
      !isCallOf(check.test, made.declared.name)) {
    return false;
  }
  const strict = made.declared;
  const steps = strict.fn.body.body;
  if (steps.length !== 2 || !t.isTryStatement(steps[0]) || !steps[0].handler ||
      steps[0].finalizer || !t.isReturnStatement(steps[1]) ||
      !isValue(steps[1].argument, false)) {
    return false;
  }
  const tried = steps[0].block.body;
  const caught = steps[0].handler.body.body;
  return tried.length === 2 && t.isExpressionStatement(tried[1]) &&
      t.isUnaryExpression(tried[1].expression, {operator: 'delete'}) &&
      t.isMemberExpression(tried[1].expression.argument) &&
      memberName(tried[1].expression.argument) === 'length' &&
      caught.length === 1 && t.isReturnStatement(caught[0]) &&
      isValue(caught[0].argument, true);
}

// What is left of self-defending where other transforms took its shape
// apart (its functions masked or flattened): `if (test()) { while (true) {}
// }`, in a function that makes `new RegExp("\n")`, the pattern it tests
// its own source with. The loop goes; what called the test stays.
function isLineBreakTrap(statement, ancestors) {
  if (!t.isIfStatement(statement) || statement.alternate ||
      !t.isCallExpression(statement.test) || statement.test.arguments.length) {
    return false;
  }
  const loop = t.isBlockStatement(statement.consequent) && statement.consequent.body.length === 1
      ? statement.consequent.body[0] : statement.consequent;
  if (!isEndlessLoop(loop)) return false;
  let fn = null;
  for (let i = ancestors.length - 1; i >= 0 && !fn; i -= 1) {
    if (t.isFunction(ancestors[i])) fn = ancestors[i];
  }
  return !!fn && someNode(fn.body, isLineBreakPattern);
}

// What js-confuser does where a lock fails: loop forever (`while (true)
// {}`), call the countermeasures the user named (`invoke()`), or nothing.
function isCountermeasure(statement) {
  const body = t.isBlockStatement(statement) ? statement.body : [statement];
  return body.length <= 1 && body.every((s) => isEndlessLoop(s) ||
      (t.isExpressionStatement(s) && t.isCallExpression(s.expression) &&
       t.isIdentifier(s.expression.callee) && !s.expression.arguments.length));
}

// `if (!new RegExp("...").test(window.location.href)) {...}` and
// `if (Date.now() < 1735689600000) {...}` (or `new Date().getTime()`), with
// no else and a countermeasure alone in the if: a page's own test of its
// address or of the date does something else there.
function isPlaceOrDateLock(statement) {
  if (!t.isIfStatement(statement) || statement.alternate ||
      !isCountermeasure(statement.consequent)) {
    return false;
  }
  const test = statement.test;
  if (t.isUnaryExpression(test, {operator: '!'})) {
    const call = test.argument;
    return t.isCallExpression(call) && t.isMemberExpression(call.callee) &&
        memberName(call.callee) === 'test' && t.isNewExpression(call.callee.object) &&
        t.isIdentifier(call.callee.object.callee, {name: 'RegExp'}) &&
        call.arguments.length === 1 && t.isMemberExpression(call.arguments[0]) &&
        memberName(call.arguments[0]) === 'href' &&
        t.isMemberExpression(call.arguments[0].object) &&
        memberName(call.arguments[0].object) === 'location';
  }
  if (!t.isBinaryExpression(test) || !['<', '>'].includes(test.operator) ||
      !t.isNumericLiteral(test.right)) {
    return false;
  }
  const now = test.left;
  if (!t.isCallExpression(now) || now.arguments.length || !t.isMemberExpression(now.callee)) {
    return false;
  }
  const object = now.callee.object;
  return (memberName(now.callee) === 'now' && t.isIdentifier(object, {name: 'Date'})) ||
      (memberName(now.callee) === 'getTime' && t.isNewExpression(object) &&
       t.isIdentifier(object.callee, {name: 'Date'}) && !object.arguments.length);
}

// The integrity check a function's body became: `var h = f.k || (f.k =
// hash(real, 6585634)); if (h === 4564938236685064) {...} else {...}`, or
// with `f.k ||= hash(...)`. Gives {kept, hash}: the statements the check
// guards and the hash function's name.
function integrityCheck(fn) {
  if (!t.isFunctionDeclaration(fn) || !fn.id || fn.body.body.length !== 2) return null;
  const [declaration, check] = fn.body.body;
  if (!t.isVariableDeclaration(declaration) || declaration.declarations.length !== 1 ||
      !t.isIfStatement(check) || !check.alternate) {
    return null;
  }
  const {id, init} = declaration.declarations[0];
  let cached = null;
  let hashed = null;
  if (t.isAssignmentExpression(init, {operator: '||='})) {
    cached = init.left;
    hashed = init.right;
  } else if (t.isLogicalExpression(init, {operator: '||'}) &&
             t.isAssignmentExpression(init.right, {operator: '='})) {
    cached = init.left;
    hashed = init.right.right;
    if (!t.isMemberExpression(init.right.left) || memberName(init.right.left) === undefined ||
        memberName(init.right.left) !== memberName(cached) ||
        !t.isIdentifier(init.right.left.object, {name: fn.id.name})) {
      return null;
    }
  }
  if (!t.isIdentifier(id) || !t.isMemberExpression(cached) || memberName(cached) === undefined ||
      !t.isIdentifier(cached.object, {name: fn.id.name}) || !t.isCallExpression(hashed) ||
      !t.isIdentifier(hashed.callee) || hashed.arguments.length !== 2 ||
      !t.isIdentifier(hashed.arguments[0]) || !t.isNumericLiteral(hashed.arguments[1])) {
    return null;
  }
  const test = check.test;
  if (!t.isBinaryExpression(test, {operator: '==='}) ||
      !((t.isIdentifier(test.left, {name: id.name}) && t.isNumericLiteral(test.right)) ||
        (t.isIdentifier(test.right, {name: id.name}) && t.isNumericLiteral(test.left)))) {
    return null;
  }
  const kept = t.isBlockStatement(check.consequent) ? check.consequent.body : [check.consequent];
  return {kept, hash: hashed.callee.name};
}

// Whether `this`, `new.target` or `super` of the function itself (not of a
// function inside it other than an arrow) stands in its body.
function readsItsCall(fn) {
  let found = false;
  walkNodes(fn.body, (node) => {
    if (found) return false;
    if (t.isFunction(node) && !t.isArrowFunctionExpression(node)) return false;
    if (t.isThisExpression(node) || t.isSuper(node) || t.isMetaProperty(node)) found = true;
    return !found;
  });
  return found;
}

// Gives how many locks went. `debuggers` says whether `debugger` statements
// go too: they are anti-debug's only in obfuscated code. `helpers` gathers
// the names of the locks' own functions, which go once nothing uses them
// (see removeLockHelpers).
export function removeLocks(ast, debuggers, helpers) {
  let removed = 0;
  const checked = [];
  // Whether the statement is a lock that goes whole; an integrity check
  // only loses its test.
  const isLock = (statement, ancestors) => {
    if (isLineBreakTrap(statement, ancestors)) return true;
    if (isSloppyModeTest(statement)) {
      // It clears the function that tamper protection checks natives with
      // (`check = undefined`), which may be used nowhere else.
      walkNodes(declaresThenDoes(statement).last.consequent, (inner) => {
        if (t.isAssignmentExpression(inner) && t.isIdentifier(inner.left)) {
          helpers.add(inner.left.name);
        }
      });
      return true;
    }
    if (isSelfDefending(statement) || isPlaceOrDateLock(statement) ||
        (debuggers && t.isDebuggerStatement(statement))) {
      return true;
    }
    const check = integrityCheck(statement);
    if (check) {
      statement.body.body = check.kept;
      helpers.add(check.hash);
      checked.push(statement);
      removed += 1;
    }
    return false;
  };
  walkNodes(ast, (node, ancestors) => {
    const list = t.isBlockStatement(node) || t.isProgram(node) ? node.body :
        t.isSwitchCase(node) ? node.consequent : null;
    if (list) {
      for (let i = list.length - 1; i >= 0; i -= 1) {
        if (!isLock(list[i], ancestors)) continue;
        list.splice(i, 1);
        removed += 1;
      }
      return true;
    }
    // A statement that stands alone as a loop's or an if's body.
    for (const key of ['body', 'consequent', 'alternate']) {
      const statement = node[key];
      if (!t.isStatement(statement) || t.isBlockStatement(statement) ||
          !isLock(statement, [...ancestors, node])) {
        continue;
      }
      node[key] = t.blockStatement([]);
      removed += 1;
    }
    return true;
  });
  if (!removed) return 0;
  treeChanged();
  if (checked.length) restoreCheckedBodies(ast, checked);
  // What the locks left used goes once more locks are gone (see
  // removeLockHelpers), not in every round.
  if (helpers.size) removed += removeLockHelpers(ast, helpers);
  return removed;
}

// A function the integrity check guarded calls the function that holds its
// real body, `return real(...arguments)`: where nothing else names that one,
// its parameters and body go back into the function.
function restoreCheckedBodies(ast, checked) {
  freshScopes();
  const program = programPathOf(ast);
  const scope = program.scope;
  for (const fn of checked) {
    const only = fn.body.body.length === 1 && fn.body.body[0];
    const call = t.isReturnStatement(only) && only.argument;
    if (!t.isCallExpression(call) || !t.isIdentifier(call.callee) ||
        call.arguments.length !== 1 || !t.isSpreadElement(call.arguments[0]) ||
        !t.isIdentifier(call.arguments[0].argument, {name: 'arguments'}) || fn.params.length) {
      continue;
    }
    const binding = scope.getBinding(call.callee.name);
    const real = binding && binding.path.node;
    if (!binding || binding.kind !== 'hoisted' || !t.isFunctionDeclaration(real) ||
        real.async || real.generator || binding.constantViolations.length ||
        binding.referencePaths.length !== 1 || binding.referencePaths[0].node !== call.callee ||
        readsItsCall(real)) {
      continue;
    }
    fn.params = real.params;
    fn.body = t.blockStatement(real.body.body, fn.body.directives.concat(real.body.directives));
    binding.path.remove();
  }
  treeChanged();
}

// The locks' functions that nothing calls any more (an integrity check's
// hash, tamper protection's check of natives), and what only they used (the
// hashing itself, Math.imul or its stand-in), declared at the top. Names
// still used stay in `wanted`: what hides a string in them may go later.
// Gives how many went.
export function removeLockHelpers(ast, wanted) {
  let removed = 0;
  for (let again = true; again;) {
    again = false;
    freshScopes();
    const scope = programPathOf(ast).scope;
    for (const name of [...wanted]) {
      const binding = scope.getBinding(name);
      if (!binding) {
        wanted.delete(name);
        continue;
      }
      const declaration = binding.path;
      const inside = (path) => path.isDescendant(declaration);
      if (!binding.referencePaths.every(inside) ||
          !binding.constantViolations.every((path) => path === declaration)) {
        continue;
      }
      if (!declaration.isFunctionDeclaration() && !(declaration.isVariableDeclarator() &&
          declaration.parentPath.node.declarations.length === 1 &&
          isPlainRead(declaration.node.init))) {
        continue;
      }
      // What it used may now be unused too.
      declaration.traverse({
        ReferencedIdentifier(path) {
          const used = scope.getBinding(path.node.name);
          if (used && used.scope === scope && used.path !== declaration) wanted.add(path.node.name);
        },
      });
      (declaration.isVariableDeclarator() ? declaration.parentPath : declaration).remove();
      wanted.delete(name);
      treeChanged();
      removed += 1;
      again = true;
    }
  }
  return removed;
}

// `Math.imul || stand_in`: reads that run nothing.
function isPlainRead(node) {
  if (t.isIdentifier(node)) return true;
  if (t.isMemberExpression(node)) {
    return isPlainRead(node.object) && (!node.computed || t.isStringLiteral(node.property));
  }
  return t.isLogicalExpression(node) && isPlainRead(node.left) && isPlainRead(node.right);
}
