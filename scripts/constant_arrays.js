// Arrays of literals that the code only reads, by literal index
// (`__Ox123e8d[0x1]`, `_hUiGEB[0x4]`): each read becomes the element it
// reads. An array that is written to, handed on, or read any other way stays
// as it is; one that nothing reads any more goes.
import { t, traverse } from './babel.js';

function isLiteral(node) {
  return t.isStringLiteral(node) || t.isNumericLiteral(node) ||
      t.isBooleanLiteral(node) || t.isNullLiteral(node) ||
      (t.isUnaryExpression(node, {operator: '-'}) && t.isNumericLiteral(node.argument));
}

// The index of a read `array[index]`, or -1 when it is not one.
function readIndex(reference, length) {
  const parent = reference.parentPath;
  if (!parent.isMemberExpression() || reference.key !== 'object' ||
      !parent.node.computed) {
    return -1;
  }
  const property = parent.node.property;
  let index = -1;
  if (t.isNumericLiteral(property)) index = property.value;
  if (t.isStringLiteral(property) && /^(0|[1-9]\d*)$/.test(property.value)) {
    index = Number(property.value);
  }
  if (!Number.isInteger(index) || index < 0 || index >= length) return -1;
  const outer = parent.parentPath;
  // Not a target: written, deleted, counted up or called as a method.
  if ((outer.isAssignmentExpression() && parent.key === 'left') ||
      outer.isUpdateExpression() ||
      (outer.isUnaryExpression({operator: 'delete'})) ||
      (outer.isCallExpression() && parent.key === 'callee') ||
      outer.isForXStatement() && parent.key === 'left') {
    return -1;
  }
  return index;
}

export function inlineConstantArrays(ast) {
  let changes = 0;
  traverse.cache.clear();
  traverse(ast, {
    VariableDeclarator(path) {
      const id = path.node.id;
      const init = path.node.init;
      if (!t.isIdentifier(id) || !t.isArrayExpression(init)) return;
      const elements = init.elements;
      if (elements.length < 2 || !elements.every(isLiteral)) return;
      const binding = path.scope.getBinding(id.name);
      if (!binding || !binding.referenced) return;
      if (!(binding.constant || (binding.constantViolations.length === 1 &&
                                 binding.constantViolations[0] === path))) {
        return;
      }
      const indexes = binding.referencePaths.map((ref) => readIndex(ref, elements.length));
      if (indexes.some((index) => index < 0)) return;
      binding.referencePaths.forEach((ref, n) => {
        ref.parentPath.replaceWith(t.cloneNode(elements[indexes[n]]));
        changes += 1;
      });
      path.remove();
    },
  });
  return changes;
}
