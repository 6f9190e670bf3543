// Branches that can never run, as dead-code injection leaves them once the
// strings are decoded: comparisons of two literals (`'abc' === 'abc'`,
// `'xYz' !== 'qWe'`, `0x1 < 0x2`) become booleans, and `if`, `?:`, `&&` and
// `||` whose test is a literal keep only the branch that runs. A live block is
// spliced into the statements around it when its let, const, class and
// function declarations cannot meet a name there; otherwise it stays a
// block. The `var` names of a dropped branch stay declared when anything
// else uses them.
import { literalValue as literal, t, traverse, treeChanged } from './babel.js';
import { comparison } from './operators.js';

const COMPARISONS = new Set(['===', '!==', '==', '!=', '<', '>', '<=', '>=']);


function isInside(path, node) {
  for (let p = path; p; p = p.parentPath) {
    if (p.node === node) return true;
  }
  return false;
}

// The `var` names a dropped statement declares that are named elsewhere in
// the function around it: they stay declared (without their values). The
// same name in an inner function counts too, which keeps a few too many.
function varsUsedOutside(path) {
  const names = varNames(path);
  if (!names.length) return names;
  const outer = path.getFunctionParent() || path.findParent((p) => p.isProgram());
  const used = new Set();
  outer.traverse({
    noScope: true,
    Identifier(inner) {
      if (names.includes(inner.node.name) && !isInside(inner, path.node)) {
        used.add(inner.node.name);
      }
    },
  });
  return names.filter((name) => used.has(name));
}

function varNames(path) {
  const names = [];
  path.traverse({
    noScope: true,
    Function(inner) {
      inner.skip();
    },
    VariableDeclaration(inner) {
      if (inner.node.kind !== 'var') return;
      for (const name of Object.keys(t.getBindingIdentifiers(inner.node))) {
        if (!names.includes(name)) names.push(name);
      }
    },
  });
  if (path.isVariableDeclaration({kind: 'var'})) {
    for (const name of Object.keys(t.getBindingIdentifiers(path.node))) {
      if (!names.includes(name)) names.push(name);
    }
  }
  return names;
}

function varDeclaration(names) {
  return t.variableDeclaration('var', names.map(
      (name) => t.variableDeclarator(t.identifier(name))));
}

// Whether a branch declares a function in a block of its own, which sloppy
// code also makes a var of the function around it: such branches stay.
function hasBlockFunction(path) {
  let found = false;
  path.traverse({
    noScope: true,
    Function(inner) {
      if (inner.isFunctionDeclaration() && !inner.parentPath.isProgram() &&
          inner.parentPath.parentPath && !inner.parentPath.parentPath.isFunction()) {
        found = true;
        inner.stop();
      }
      inner.skip();
    },
  });
  if (path.isFunctionDeclaration()) found = true;
  return found;
}

// The names that a block declares in its own scope.
function blockScopedNames(block) {
  const names = [];
  for (const statement of block.body) {
    if (t.isVariableDeclaration(statement) && statement.kind !== 'var') {
      names.push(...Object.keys(t.getBindingIdentifiers(statement)));
    } else if (t.isClassDeclaration(statement) ||
               t.isFunctionDeclaration(statement)) {
      if (statement.id) names.push(statement.id.name);
    }
  }
  return names;
}

// Whether the live block of an `if` may give its statements to the list
// around it: nothing it declares for itself is named anywhere in that list
// outside the block.
function canSplice(ifPath, block) {
  if (!Array.isArray(ifPath.container) || block.directives.length) return false;
  const names = blockScopedNames(block);
  if (!names.length) return true;
  const list = ifPath.parentPath;
  if (!list.isBlockStatement() && !list.isProgram()) return false;
  let clash = false;
  list.traverse({
    noScope: true,
    Identifier(inner) {
      if (names.includes(inner.node.name) && !isInside(inner, block)) {
        clash = true;
        inner.stop();
      }
    },
  });
  return !clash;
}

// Needs no scopes: it reads no binding.
export function removeDeadBranches(ast) {
  let changes = 0;
  traverse(ast, {
    noScope: true,
    BinaryExpression: {
      exit(path) {
        if (!COMPARISONS.has(path.node.operator)) return;
        const left = literal(path.node.left);
        const right = literal(path.node.right);
        if (!left || !right) return;
        path.replaceWith(t.booleanLiteral(
            comparison(path.node.operator, left.value, right.value)));
        changes += 1;
      },
    },
    LogicalExpression: {
      exit(path) {
        const test = literal(path.node.left);
        if (!test) return;
        const {operator} = path.node;
        if (operator === '??') {
          path.replaceWith(test.value === null ? path.node.right : path.node.left);
        } else if ((operator === '&&') === !!test.value) {
          path.replaceWith(path.node.right);
        } else {
          path.replaceWith(path.node.left);
        }
        changes += 1;
      },
    },
    ConditionalExpression: {
      exit(path) {
        const test = literal(path.node.test);
        if (!test) return;
        path.replaceWith(test.value ? path.node.consequent : path.node.alternate);
        changes += 1;
      },
    },
    IfStatement: {
      exit(path) {
        const test = literal(path.node.test);
        if (!test) return;
        const live = test.value ? path.node.consequent : path.node.alternate;
        const dead = path.get(test.value ? 'alternate' : 'consequent');
        let names = [];
        if (dead.node) {
          if (hasBlockFunction(dead)) return;
          names = varsUsedOutside(dead);
          // Their declaration needs a list to go into.
          if (names.length && live && !Array.isArray(path.container)) return;
        }
        if (!live) {
          if (names.length) {
            path.replaceWith(varDeclaration(names));
          } else {
            path.remove();
          }
        } else {
          if (names.length) path.insertBefore(varDeclaration(names));
          if (t.isBlockStatement(live) && canSplice(path, live)) {
            path.replaceWithMultiple(live.body);
          } else {
            path.replaceWith(live);
          }
        }
        changes += 1;
      },
    },
  });
  if (changes) treeChanged();
  return changes;
}
