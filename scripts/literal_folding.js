// Expressions of literals only, folded to the literal they compute where that
// is exact: `912066^912097`, `'hs' + 'tfi'`, `!![]`, `typeof 'a'`, `-(-5)`,
// `String['fromCharCode'](104, 105)`: what obfuscators write in place of a
// literal. What a person writes with literals (`'abc'.length`,
// `'x'.repeat(3)`) stays as written. Nothing that reads a name is folded (save the
// global `String`, when the code binds no name of its own so), and a result
// that would not print back as the same value (-0, NaN, Infinity, numbers
// beyond the exact integers or with exponents) stays as it was written.
// Comparisons are left to the dead-branch pass.
import { literalValue as literal, rewriteNodes, someNode, t } from './babel.js';
import { arithmetic } from './operators.js';

// Results longer than this stay unfolded (`'x'['repeat'](1e6)`).
const MAX_STRING = 10000;

const ARITHMETIC = new Set([
  '+', '-', '*', '/', '%', '**', '&', '|', '^', '<<', '>>', '>>>',
]);


// A number that prints back as itself: finite, not -0, an exact integer or a
// fraction written without exponent.
function isPrintable(value) {
  if (!Number.isFinite(value) || Object.is(value, -0)) return false;
  if (Number.isInteger(value)) return Number.isSafeInteger(value);
  const magnitude = Math.abs(value);
  return magnitude >= 1e-6 && magnitude < 1e21;
}

// The node for a computed value, or null when it has no exact literal.
function toNode(value) {
  if (typeof value === 'string') {
    return value.length <= MAX_STRING ? t.stringLiteral(value) : null;
  }
  if (typeof value === 'boolean') return t.booleanLiteral(value);
  if (typeof value === 'number' && isPrintable(value)) {
    return value < 0 ? t.unaryExpression('-', t.numericLiteral(-value))
                     : t.numericLiteral(value);
  }
  return null;
}

// An empty array or object literal: always truthy, and `!` of it reads
// nothing.
function isEmptyAggregate(node) {
  return (t.isArrayExpression(node) && node.elements.length === 0) ||
      (t.isObjectExpression(node) && node.properties.length === 0);
}

function foldUnary(node) {
  const {operator, argument} = node;
  if (operator === '!' && isEmptyAggregate(argument)) return {value: false};
  const operand = literal(argument);
  if (!operand) return undefined;
  switch (operator) {
    case '!': return {value: !operand.value};
    case 'typeof': return {value: typeof operand.value};
    case '~': return {value: ~operand.value};
    case '+': return {value: +operand.value};
    case '-':
      // `-5` is already the literal it stands for.
      if (t.isNumericLiteral(argument)) return undefined;
      return {value: -operand.value};
  }
  return undefined;
}

function propertyName(member) {
  if (!member.computed && t.isIdentifier(member.property)) {
    return member.property.name;
  }
  if (member.computed && t.isStringLiteral(member.property)) {
    return member.property.value;
  }
  if (member.computed && t.isNumericLiteral(member.property)) {
    return String(member.property.value);
  }
  return undefined;
}

// `String['fromCharCode'](...)` of literal character codes, unless the code
// has a `String` of its own.
function foldCall(node, ownString) {
  const {callee} = node;
  if (!t.isMemberExpression(callee)) return undefined;
  const args = node.arguments.map(literal);
  if (args.some((arg) => !arg)) return undefined;
  const values = args.map((arg) => arg.value);
  const name = propertyName(callee);
  if (name === undefined) return undefined;
  if (t.isIdentifier(callee.object, {name: 'String'}) &&
      name === 'fromCharCode' && !ownString) {
    if (!values.every((v) => Number.isInteger(v) && v >= 0 && v <= 0xffff)) {
      return undefined;
    }
    return {value: String.fromCharCode(...values)};
  }
  return undefined;
}

// Whether the code declares a name `String` anywhere.
function declaresString(ast) {
  return someNode(ast, (node, ancestors) =>
    t.isIdentifier(node, {name: 'String'}) &&
        t.isBinding(node, ancestors[ancestors.length - 1], ancestors[ancestors.length - 2]));
}

function foldNode(node, ast, state) {
  switch (node.type) {
    case 'BinaryExpression': {
      if (!ARITHMETIC.has(node.operator)) return undefined;
      const left = literal(node.left);
      const right = literal(node.right);
      if (!left || !right) return undefined;
      return {value: arithmetic(node.operator, left.value, right.value)};
    }
    case 'UnaryExpression':
      return foldUnary(node);
    case 'CallExpression':
      if (state.ownString === null && t.isMemberExpression(node.callee) &&
          t.isIdentifier(node.callee.object, {name: 'String'})) {
        state.ownString = declaresString(ast);
      }
      return foldCall(node, state.ownString);
  }
  return undefined;
}

// Needs no scopes: it reads no binding. Nor does it change them: what it
// folds reads and sets no variable of the program's, so the scopes' records
// hold as they are. Inner expressions are folded first.
export function foldLiterals(ast) {
  let changes = 0;
  const state = {ownString: null};
  rewriteNodes(ast, (node) => {
    const found = foldNode(node, ast, state);
    const replacement = found && toNode(found.value);
    if (replacement) changes += 1;
    return replacement;
  });
  return changes;
}
