// The parts of Babel the decoder's passes use: the same copies webcrack
// bundles, so that the build carries one Babel.
import { parse as babelParse } from '@babel/parser';
import traverseModule from '@babel/traverse/lib/index.js';
import generatorModule from '@babel/generator/lib/index.js';
import * as t from '@babel/types';

export { t };
export const traverse = traverseModule.default ?? traverseModule;
const generator = generatorModule.default ?? generatorModule;

// Working out every scope of a program is what costs in a pass. Passes that
// need bindings ask for fresh scopes, which are worked out anew only when
// some pass changed the tree since; every pass that changes it says so.
// The paths Babel keeps for nodes stay: a walk sets up each one it reaches
// for the place where it finds the node, and making them all again costs
// as much as a walk.
let scopesStale = true;

export function treeChanged() {
  scopesStale = true;
}

// Babel has just worked out every scope of a tree it was handed (a walk
// with scopes that began at its program).
export function scopesWorkedOut() {
  scopesStale = false;
}

export function freshScopes() {
  if (!scopesStale) return;
  traverse.cache.clearScope();
  scopesStale = false;
}

// Takes references out of the records of their bindings (`reads`: binding
// -> the identifiers to forget), where a pass replaced them by what reads no
// variable (a literal): the records are then what working out the scopes
// anew would give, at a fraction of its cost, and the pass need not say
// the tree changed.
export function forgetReads(reads) {
  for (const [binding, nodes] of reads) {
    binding.referencePaths = binding.referencePaths.filter((ref) => !nodes.has(ref.node));
    binding.references = binding.referencePaths.length;
    binding.referenced = binding.references > 0;
  }
  reads.clear();
}

// The path of a file's program, from which passes walk and find its scope.
export function programPathOf(ast) {
  let program = null;
  traverse(ast, {
    Program(path) {
      program = path;
      path.stop();
    },
  });
  return program;
}

// The paths of the nodes of a file for which `test(node, parent,
// grandparent)` holds, in tree order, as a walk with scopes would give them
// (each with its scope, worked out as it is then). Paths are made only on
// the way to those nodes: where few nodes are wanted, much cheaper than a
// walk, which makes one for every node.
export function pathsWhere(ast, test) {
  return pathsUnder(programPathOf(ast), test);
}

// The same for the nodes under `root`, a path (not `root` itself).
export function pathsUnder(root, test) {
  const NodePath = root.constructor;
  const found = [];
  // Each node's place (`holder`: its parent's place), its path once made.
  const pathAt = (place) => {
    if (!place.path) {
      const parentPath = pathAt(place.holder);
      place.path = NodePath.get({
        parentPath, parent: parentPath.node, container: place.container,
        listKey: place.listKey, key: place.key,
      }).setContext();
    }
    return place.path;
  };
  const walk = (node, place, parent, grandparent) => {
    if (parent && test(node, parent, grandparent)) found.push(pathAt(place));
    const names = t.VISITOR_KEYS[node.type];
    if (!names) return;
    for (let i = 0; i < names.length; i += 1) {
      const child = node[names[i]];
      if (Array.isArray(child)) {
        for (let j = 0; j < child.length; j += 1) {
          if (!child[j]) continue;
          const at = {holder: place, container: child, listKey: names[i], key: j, path: null};
          walk(child[j], at, node, parent);
        }
      } else if (child && typeof child.type === 'string') {
        const at = {holder: place, container: node, listKey: undefined, key: names[i], path: null};
        walk(child, at, node, parent);
      }
    }
  };
  walk(root.node, {path: root}, null, null);
  return found;
}

// Calls `visit(node, ancestors)` for every node under `root`, `root` first,
// in tree order, without Babel's paths: for a walk that only reads nodes,
// several times cheaper than a traversal. `ancestors` holds the nodes above,
// the parent last (it changes as the walk goes on). When `visit` gives
// false, the node's children are skipped.
export function walkNodes(root, visit) {
  const keys = t.VISITOR_KEYS;
  const ancestors = [];
  const walk = (node) => {
    if (visit(node, ancestors) === false) return;
    const names = keys[node.type];
    if (!names) return;
    ancestors.push(node);
    for (let i = 0; i < names.length; i += 1) {
      const child = node[names[i]];
      if (Array.isArray(child)) {
        for (let j = 0; j < child.length; j += 1) {
          if (child[j]) walk(child[j]);
        }
      } else if (child && typeof child.type === 'string') {
        walk(child);
      }
    }
    ancestors.pop();
  };
  walk(root);
}

// Whether `test(node, ancestors)` holds for some node under `root`, as
// walkNodes walks them; nothing is looked at past the first.
export function someNode(root, test) {
  let found = false;
  walkNodes(root, (node, ancestors) => {
    if (found) return false;
    found = !!test(node, ancestors);
    return !found;
  });
  return found;
}

// Calls `exit(node)` for every node under `root` once its children are done,
// and puts the node it gives, if any, in the node's place, with the node's
// comments. Like walkNodes, without Babel's paths; the caller says the tree
// changed.
export function rewriteNodes(root, exit) {
  const keys = t.VISITOR_KEYS;
  const walk = (node) => {
    const names = keys[node.type];
    if (names) {
      for (let i = 0; i < names.length; i += 1) {
        const child = node[names[i]];
        if (Array.isArray(child)) {
          for (let j = 0; j < child.length; j += 1) {
            if (child[j]) child[j] = walk(child[j]);
          }
        } else if (child && typeof child.type === 'string') {
          node[names[i]] = walk(child);
        }
      }
    }
    const replacement = exit(node);
    if (!replacement) return node;
    t.inheritsComments(replacement, node);
    return replacement;
  };
  return walk(root);
}

// A script or module, whichever it is; a syntax error throws.
export function parse(code) {
  treeChanged();
  return babelParse(code, {
    sourceType: 'unambiguous',
    allowReturnOutsideFunction: true,
    allowAwaitOutsideFunction: true,
    allowImportExportEverywhere: true,
    allowUndeclaredExports: true,
    errorRecovery: false,
  });
}

// The value of a literal (a string, number, boolean, null or a negative
// number) as {value}, or undefined when `node` is none.
export function literalValue(node) {
  if (t.isStringLiteral(node) || t.isNumericLiteral(node) ||
      t.isBooleanLiteral(node)) {
    return {value: node.value};
  }
  if (t.isNullLiteral(node)) return {value: null};
  if (t.isUnaryExpression(node, {operator: '-'}) &&
      t.isNumericLiteral(node.argument)) {
    return {value: -node.argument.value};
  }
  return undefined;
}

// The name a member is read by (`o['abc']`, `o.abc`), or undefined.
export function memberName(member) {
  if (!member.computed && t.isIdentifier(member.property)) {
    return member.property.name;
  }
  if (member.computed && t.isStringLiteral(member.property)) {
    return member.property.value;
  }
  return undefined;
}

// The name an object's member is written with (`a: …`, `'a': …`, `get a()`),
// or undefined where it is computed.
export function propertyKey(property) {
  if (!property.computed && t.isIdentifier(property.key)) return property.key.name;
  if (t.isStringLiteral(property.key)) return property.key.value;
  return undefined;
}

// Whether a value is made without running any code: literals, functions,
// `undefined`, and arrays and objects of them.
export function inert(value) {
  if (!value || (t.isLiteral(value) && !t.isTemplateLiteral(value)) || t.isFunction(value) ||
      t.isIdentifier(value, {name: 'undefined'})) {
    return true;
  }
  if (t.isUnaryExpression(value) && ['-', '+', '!', 'void'].includes(value.operator)) {
    return t.isNumericLiteral(value.argument) || t.isBooleanLiteral(value.argument);
  }
  if (t.isArrayExpression(value)) return value.elements.every((e) => e === null || inert(e));
  return t.isObjectExpression(value) && value.properties.every((p) =>
    t.isObjectProperty(p) && !p.computed && inert(p.value));
}

// Whether a statement runs no code when it is reached: declarations, and
// assignments of such values to names.
export function runsNothing(node) {
  if (t.isFunctionDeclaration(node) || t.isEmptyStatement(node)) return true;
  if (t.isVariableDeclaration(node)) {
    return node.declarations.every((d) => t.isIdentifier(d.id) && inert(d.init));
  }
  return t.isExpressionStatement(node) &&
      t.isAssignmentExpression(node.expression, {operator: '='}) &&
      t.isIdentifier(node.expression.left) && inert(node.expression.right);
}

// Code for `node`; strings and names keep the characters they hold.
export function generate(node, compact) {
  return generator(node, {
    compact: !!compact,
    comments: !compact,
    jsescOption: { minimal: true },
  }).code;
}
