// Which obfuscator made a text, told by the stamps and shapes it leaves, for
// the report; and the stamps themselves, which go once nothing reads them.
import {
  freshScopes, inert, pathsWhere, programPathOf, someNode, t, traverse, treeChanged, walkNodes,
} from './babel.js';
import { isUnusedMovedFunction } from './moved_declarations.js';

const STAMP = /jsjiami\.com|sojson/i;

// The name the report gives the obfuscation in `code`.
export function obfuscationKind(code) {
  if (/jsjiami\.com\.v7/.test(code)) return 'jsjiami v7';
  if (/jsjiami\.com\.v6/.test(code)) return 'jsjiami v6';
  if (STAMP.test(code) || /\b__Ox[0-9a-f]+\s*=\s*\[/.test(code)) return 'sojson';
  if (looksLikeJsConfuser(code)) return 'js-confuser';
  if (/\b_0x[0-9a-f]{4,}\b/.test(code)) return 'javascript-obfuscator';
  return null;
}

// Strings hidden in plain sight, for the report: {escaped, split}.
// - escaped: string literals whose letters are written in escapes
//   (`"\x6e\x61"`, `"\u0076"`), for no reason but to hide them: a person
//   escapes what cannot be typed, not the letter a;
// - split: the joins of strings written in pieces (`"__inde" + "nt_cou" +
//   "nt"`, two joins): a person splits a long string over lines now and
//   then, not every name the code reads.
// Each is counted when such strings are a good part of all strings; 0
// otherwise.
export function countHiddenStrings(ast) {
  let escaped = 0;
  let split = 0;
  let all = 0;
  const isPieces = (node) => t.isStringLiteral(node) ||
      (t.isBinaryExpression(node, {operator: '+'}) && t.isStringLiteral(node.right) &&
       isPieces(node.left));
  walkNodes(ast, (node) => {
    if (node.type === 'BinaryExpression') {
      if (node.operator === '+' && t.isStringLiteral(node.right) && isPieces(node.left)) {
        split += 1;
      }
      return;
    }
    if (node.type !== 'StringLiteral') return;
    all += 1;
    const raw = node.extra && node.extra.raw;
    if (raw && /\\(?:x[2-7][0-9a-fA-F]|u00[2-7][0-9a-fA-F])/.test(raw)) escaped += 1;
  });
  return {
    escaped: escaped >= 5 && escaped * 10 >= all * 3 ? escaped : 0,
    split: split >= 20 && split * 10 >= all * 2 ? split : 0,
  };
}

const JS_CONFUSER_HASH =
    /(?:0x9e3779b9|2654435769)[\s\S]{0,200}(?:0x243f6a88|608135816)[\s\S]{0,200}(?:0x6a09e667|1779033703)/;

// js-confuser's global lookup and its text decoder's fallbacks.
function looksLikeJsConfuser(code) {
  // Names its transforms give their helpers, and the constants of the hash
  // its control-flow flattening keys states with.
  if (/\b__p_[A-Za-z0-9]{4}_(?:cff_|getGlobal|globalVar|strings)/.test(code) ||
      JS_CONFUSER_HASH.test(code)) {
    return true;
  }
  const marks = [
    /function\s*\(\)\s*\{\s*return\s+globalThis\s*\}\s*,\s*function\s*\(\)\s*\{\s*return\s+global\s*\}/,
    /""\s*\.\s*__proto__\s*\.\s*constructor\s*\.\s*name/,
    /\bnew\s+Function\s*\(\s*"return this"\s*\)\s*\(\s*\)/,
    /\.TextDecoder\b[\s\S]{0,200}\.Uint8Array\b[\s\S]{0,200}\.Buffer\b/,
    /\b__p_[A-Za-z0-9]+/,
  ];
  return marks.filter((mark) => mark.test(code)).length >= 2;
}

function isStampValue(node) {
  if (t.isStringLiteral(node)) return STAMP.test(node.value);
  if (t.isArrayExpression(node)) {
    return node.elements.length > 0 &&
        node.elements.every((e) => t.isStringLiteral(e) && e.value.length < 64);
  }
  return false;
}

// A statement that calls a function made on the spot, with a stamp among
// its strings, and touches nothing the program declares: the check jsjiami
// and sojson append to see that their stamp is still there.
function isStampCheck(statement) {
  const expression = statement.node.expression;
  if (!t.isCallExpression(expression) || !t.isFunction(expression.callee)) return false;
  // The walk with scopes only where a stamp is.
  if (!someNode(expression, (node) => t.isStringLiteral(node) && STAMP.test(node.value))) {
    return false;
  }
  let stamped = false;
  let touches = false;
  statement.traverse({
    StringLiteral(path) {
      if (STAMP.test(path.node.value)) stamped = true;
    },
    ReferencedIdentifier(path) {
      const binding = path.scope.getBinding(path.node.name);
      if (binding && !statement.isAncestor(binding.path)) touches = true;
    },
  });
  return stamped && !touches;
}

// The names js-confuser gives its helpers: the tables and functions of its
// control-flow flattening, its global lookup, its compressed strings.
const CONFUSER_HELPER = /^__p_[A-Za-z0-9]{4}_(?:cff_|getGlobal|globalVar|strings)/;

// Variables of functions that nothing reads, given values that run no code
// (a literal, an array of them, a function) where declared or by
// assignments of their own, and functions declared in functions (or moved
// among their parameters) that nothing calls: js-confuser's tables and
// helpers (also renamed) once what used them was undone. Of the program's
// own variables, which other scripts may read, only js-confuser's helpers
// by their names; nothing in code that calls eval or uses with. Gives how
// many went.
export function removeUnusedLocals(ast) {
  if (someNode(ast, (node) => t.isWithStatement(node) ||
      (t.isIdentifier(node, {name: 'eval'})))) {
    return 0;
  }
  let removed = 0;
  for (let again = true; again;) {
    again = false;
    freshScopes();
    traverse(ast, {
      'VariableDeclarator|FunctionDeclaration'(path) {
        const id = path.node.id;
        if (!t.isIdentifier(id)) return;
        const binding = path.scope.getBinding(id.name);
        if (!binding || binding.path !== path ||
            (binding.scope.path.isProgram() && !CONFUSER_HELPER.test(id.name)) ||
            !['var', 'let', 'const', 'hoisted'].includes(binding.kind) || binding.referenced) {
          return;
        }
        // `var f; f = function () {...};` (flattened code declares so): the
        // assignments, statements of their own, go with it.
        const assignments = binding.constantViolations.map((violation) =>
          (path.isVariableDeclarator() && !path.node.init &&
           violation.isAssignmentExpression({operator: '='}) &&
           violation.get('left').isIdentifier() && violation.parentPath.isExpressionStatement() &&
           inert(violation.node.right) ? violation.parentPath : null));
        if (assignments.some((statement) => !statement)) return;
        if (path.isVariableDeclarator() && !inert(path.node.init)) return;
        for (const statement of assignments) statement.remove();
        // A function declared in a block is seen outside it in sloppy code.
        if (path.isFunctionDeclaration() && !(Array.isArray(path.container) &&
            (path.parentPath.isProgram() ||
             (path.parentPath.isBlockStatement() && path.parentPath.parentPath.isFunction())))) {
          return;
        }
        path.remove();
        removed += 1;
        again = true;
      },
      // `if (!f) { f = function () {...}; }` opening a function, a function
      // moved among its parameters that nothing calls.
      IfStatement(path) {
        const fn = path.parentPath.parentPath;
        if (!path.parentPath.isBlockStatement() || !fn || !fn.isFunction() ||
            !isUnusedMovedFunction(path, fn)) {
          return;
        }
        path.remove();
        removed += 1;
        again = true;
      },
    });
    if (again) treeChanged();
  }
  return removed;
}

// Variables that hold only a stamp (`var version_ = 'jsjiami.com.v7'`, v6's
// `_0xodB='jsjiami.com.v6'` at the end) and that nothing reads.
export function removeStamps(ast) {
  let removed = 0;
  freshScopes();
  const stamps = pathsWhere(ast, (node) => node.type === 'VariableDeclarator' &&
      t.isIdentifier(node.id) && isStampValue(node.init) &&
      (!t.isArrayExpression(node.init) ||
       node.init.elements.some((e) => /_0x|jsjiami|sojson/.test(e.value))));
  for (const path of stamps) {
    if (!path.node) continue;
    const binding = path.scope.getBinding(path.node.id.name);
    if (!binding || binding.referenced) continue;
    const others = binding.constantViolations.filter((violation) => violation !== path);
    if (!others.every((violation) => violation.isAssignmentExpression() &&
                                     isStampValue(violation.node.right) &&
                                     violation.parentPath.isExpressionStatement())) {
      continue;
    }
    for (const violation of others) {
      if (violation.node) violation.parentPath.remove();
    }
    path.remove();
    removed += 1;
  }
  for (const path of programPathOf(ast).get('body')) {
    if (path.isExpressionStatement() && isStampCheck(path)) {
      path.remove();
      removed += 1;
    }
  }
  for (const path of pathsWhere(ast, (node) => node.type === 'EmptyStatement')) {
    if (path.node && Array.isArray(path.container)) path.remove();
  }
  if (removed) treeChanged();
  return removed;
}
