// Tests whose answer never changes, as js-confuser's opaque predicates and
// dead code leave them: an empty function nothing ever writes a member to,
// asked for members it cannot have.
//
//   function dummy() {}
//   if (!("YJPhLE" in dummy)) { return total; } else { return "kEXgzZ"; }
//   if (x > 4 && !("dv0oWq" in dummy)) ...
//   if ("jRpgzh" in dummy) { dead_1(); }
//   function dead_1() { ...code that never runs... }
//
// (the high preset writes the empty function as `var dummy; dummy =
// function () { return; };`, which counts where nothing can run before
// that statement: until then `dummy` holds no function at all).
//
// `"key" in dummy` is false when every use of `dummy` is such a test (so
// nothing gives it members), the key is no member a function has in this
// engine, and the program names the key nowhere else, not even inside a
// string (so nothing can give Function.prototype or Object.prototype such
// a member by name), nor calls eval, which could reach `dummy`. The tests
// become `false` (`!test` becomes `true`) for dead_branches.js to take the
// branches that never run; a test that only calls functions of its own
// goes here, with those functions when nothing else names them, and so does
// the empty function once no test is left.
import { freshScopes, programPathOf, runsNothing, t, treeChanged } from './babel.js';

function emptyFunction(path) {
  const node = path.node;
  return node.id && !node.params.length && !node.async && !node.generator &&
      !node.body.body.length && !node.body.directives.length &&
      (path.parentPath.isProgram() ||
       (path.parentPath.isBlockStatement() && path.parentPath.parentPath.isFunction()));
}

// The program's names and strings.
function mentions(programPath) {
  const names = new Set();
  const strings = [];
  programPath.traverse({
    noScope: true,
    StringLiteral(path) {
      strings.push(path.node.value);
    },
    Identifier(path) {
      names.add(path.node.name);
    },
    TemplateElement(path) {
      strings.push(path.node.value.raw);
    },
  });
  return {names, strings};
}

// Whether the program names `key` anywhere but in its `uses` tests: as a
// name, or in a string (code for eval or Function may hold it).
function namedElsewhere(key, uses, {names, strings}) {
  if (names.has(key)) return true;
  let holding = 0;
  for (const text of strings) {
    if (text.includes(key)) holding += 1;
  }
  return holding !== uses;
}

// `return;`, `return undefined;`, `return void 0;`.
function returnsNothing(statement, scope) {
  if (!t.isReturnStatement(statement)) return false;
  const value = statement.argument;
  return !value || (t.isIdentifier(value, {name: 'undefined'}) && !scope.getBinding('undefined')) ||
      (t.isUnaryExpression(value, {operator: 'void'}) && t.isLiteral(value.argument));
}

// `var f; ... f = function () {...};`, as the high preset writes a
// function: {binding, assignment, statement} for the declarator at `path`
// of a variable given a function by that one statement, or null.
function assignedFunction(path) {
  const id = path.node.id;
  if (!t.isIdentifier(id) || path.node.init) return null;
  const binding = path.scope.getBinding(id.name);
  if (!binding || binding.path !== path || binding.constantViolations.length !== 1) return null;
  const assignment = binding.constantViolations[0];
  const statement = assignment.parentPath;
  if (!assignment.isAssignmentExpression({operator: '='}) || !statement.isExpressionStatement() ||
      !t.isFunction(assignment.node.right)) {
    return null;
  }
  return {binding, assignment, statement};
}

// A variable's declarator, with its declaration where it declares nothing
// else.
function removeDeclarator(declarator) {
  if (declarator.parentPath.node.declarations.length === 1) declarator.parentPath.remove();
  else declarator.remove();
}

// `var dummy; ... dummy = function () { return; };`, as the high preset
// writes the empty function: the statement that gives it, where nothing
// can run before it (every statement before it in its body runs nothing),
// or null.
function assignedEmptyFunction(path) {
  const assigned = assignedFunction(path);
  if (!assigned) return null;
  const {binding, assignment, statement} = assigned;
  const fn = assignment.node.right;
  if (binding.kind !== 'var' || !t.isFunctionExpression(fn) || fn.params.length || fn.async ||
      fn.generator || fn.body.directives.length || !(fn.body.body.length === 0 ||
        (fn.body.body.length === 1 && returnsNothing(fn.body.body[0], assignment.scope)))) {
    return null;
  }
  const list = statement.parentPath;
  if (!(list.isProgram() || (list.isBlockStatement() && list.parentPath.isFunction())) ||
      typeof statement.key !== 'number' || binding.scope.path.node !==
        (list.isProgram() ? list.node : list.parentPath.node)) {
    return null;
  }
  const before = list.node.body.slice(0, statement.key);
  return before.every(runsNothing) ? statement : null;
}

// The `in` tests on an empty function that are always false, by function:
// [{declaration, declarator, tests}] (the declarator of a function given
// by an assignment, which is the declaration).
function alwaysFalse(programPath) {
  const found = [];
  let program = null;
  const look = (declaration, binding, declarator) => {
    if (!binding.referencePaths.length) return;
    const tests = [];
    const keys = new Map();
    for (const ref of binding.referencePaths) {
      const test = ref.parentPath;
      if (!test.isBinaryExpression({operator: 'in'}) || ref.key !== 'right' ||
          !t.isStringLiteral(test.node.left)) {
        return;
      }
      const key = test.node.left.value;
      if (key in function () {}) return;
      keys.set(key, (keys.get(key) || 0) + 1);
      tests.push(test);
    }
    program = program || mentions(programPath);
    if (program.names.has('eval')) return;
    for (const [key, uses] of keys) {
      if (namedElsewhere(key, uses, program)) return;
    }
    found.push({declaration, declarator, tests});
  };
  programPath.traverse({
    FunctionDeclaration(path) {
      if (!emptyFunction(path)) return;
      const binding = path.parentPath.scope.getBinding(path.node.id.name);
      if (!binding || binding.path.node !== path.node || binding.constantViolations.length) {
        return;
      }
      look(path, binding, null);
    },
    VariableDeclarator(path) {
      const assignment = assignedEmptyFunction(path);
      if (assignment) look(assignment, path.scope.getBinding(path.node.id.name), path);
    },
  });
  return found;
}

// `if (test) { f(); g(); }` with nothing else in it: the functions called.
function callsOnly(ifPath) {
  const node = ifPath.node;
  if (node.alternate || !t.isBlockStatement(node.consequent)) return null;
  const names = [];
  for (const statement of node.consequent.body) {
    const call = t.isExpressionStatement(statement) && statement.expression;
    if (!t.isCallExpression(call) || !t.isIdentifier(call.callee) || call.arguments.length) {
      return null;
    }
    names.push(call.callee.name);
  }
  return names;
}

function isInside(path, node) {
  for (let p = path; p; p = p.parentPath) {
    if (p.node === node) return true;
  }
  return false;
}

// Whether nothing names a function any more. A function declared at the
// top of a program or function body has a binding that says so; one in
// another block is seen outside the block too in sloppy mode, and must
// have its name nowhere else in the function (or program) around it.
function unnamedElsewhere(programPath, declaration) {
  const name = declaration.node.id.name;
  const list = declaration.parentPath;
  if (list.isProgram() || (list.isBlockStatement() && list.parentPath.isFunction())) {
    const binding = list.scope.getBinding(name);
    return !!binding && binding.path.node === declaration.node && !binding.referenced &&
        !binding.constantViolations.length;
  }
  let named = false;
  const around = declaration.getFunctionParent() || programPath;
  around.traverse({
    noScope: true,
    Identifier(path) {
      // The function's own name is a name in the scope outside it.
      if (path.parentPath === around && path.key === 'id') return;
      if (path.node.name === name && !isInside(path, declaration.node)) {
        named = true;
        path.stop();
      }
    },
  });
  return !named;
}

// Takes the functions named in `names` (those the tests that never pass
// called) where nothing names them any more: once dead_branches.js has
// dropped the tests too.
export function removeUncalledFunctions(ast, names) {
  let removed = 0;
  // One dead function may be all that names another.
  for (let again = true; again;) {
    again = false;
    freshScopes();
    const programPath = programPathOf(ast);
    const declarations = [];
    const assigned = [];
    programPath.traverse({
      FunctionDeclaration(path) {
        if (names.has(path.node.id.name) && Array.isArray(path.container)) {
          declarations.push(path);
        }
      },
      // `var dead; dead = function () {...};`, as the high preset writes it.
      VariableDeclarator(path) {
        if (!t.isIdentifier(path.node.id) || !names.has(path.node.id.name)) return;
        const found = assignedFunction(path);
        if (found && !found.binding.referenced) {
          assigned.push({declarator: path, statement: found.statement});
        }
      },
    });
    for (const declaration of declarations) {
      if (unnamedElsewhere(programPath, declaration)) {
        declaration.remove();
        removed += 1;
        again = true;
      }
    }
    for (const {declarator, statement} of assigned) {
      if (statement.removed || declarator.removed) continue;
      statement.remove();
      removeDeclarator(declarator);
      removed += 1;
      again = true;
    }
    if (again) treeChanged();
  }
  return removed;
}

// `called` gathers the functions that tests which never pass call.
export function removeOpaquePredicates(ast, called) {
  freshScopes();
  const programPath = programPathOf(ast);
  const found = alwaysFalse(programPath);
  if (!found.length) return 0;
  let changes = 0;
  for (const {declaration, declarator, tests} of found) {
    for (const test of tests) {
      const parent = test.parentPath;
      const statement = test.findParent((p) => p.isStatement());
      const names = statement.isIfStatement() && callsOnly(statement);
      if (names) names.forEach((name) => called.add(name));
      if (parent.isIfStatement() && test.key === 'test' && names &&
          Array.isArray(parent.container)) {
        parent.remove();
      } else if (parent.isUnaryExpression({operator: '!'})) {
        parent.replaceWith(t.booleanLiteral(true));
      } else {
        test.replaceWith(t.booleanLiteral(false));
      }
      changes += 1;
    }
    declaration.remove();
    if (declarator) removeDeclarator(declarator);
  }
  treeChanged();
  changes += removeUncalledFunctions(ast, called);
  return changes;
}
