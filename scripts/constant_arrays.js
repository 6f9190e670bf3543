// Arrays of literals that the code only reads, by literal index
// (`__Ox123e8d[0x1]`, `_hUiGEB[0x4]`), also through an object that only
// holds them (`var h = {'k': __Ox123e8d}; h['k'][0x1]`): each read becomes
// the element it reads. An array that is written to, handed on, or read any
// other way stays as it is; one that nothing reads any more goes.
import {
  forgetReads, freshScopes, pathsWhere, runsNothing, someNode, t, treeChanged, walkNodes,
} from './babel.js';

function isLiteral(node) {
  return t.isStringLiteral(node) || t.isNumericLiteral(node) ||
      t.isBooleanLiteral(node) || t.isNullLiteral(node) ||
      (t.isUnaryExpression(node, {operator: '-'}) && t.isNumericLiteral(node.argument)) ||
      (t.isUnaryExpression(node, {operator: 'void'}) && t.isNumericLiteral(node.argument));
}

// What a use of the array is: the index of a read `array[index]` by a
// literal index; OTHER_READ for a read by any other index (it stays, and
// so does the array); NOT_A_READ for anything else (a write, a method
// call, the array handed on), which leaves the array alone.
const OTHER_READ = -2;
// Reads by literal index that make an array read also by other indexes a
// store of literals, and no table of the program's own.
const MANY_LITERAL_READS = 10;
const NOT_A_READ = -1;

// Whether a reference is the array in `array[key]` read for its value: not
// a target (written, deleted, counted up) nor called as a method.
export function readsElement(reference) {
  const parent = reference.parentPath;
  if (!parent.isMemberExpression() || reference.key !== 'object' ||
      !parent.node.computed) {
    return false;
  }
  const outer = parent.parentPath;
  return !((outer.isAssignmentExpression() && parent.key === 'left') ||
      outer.isUpdateExpression() ||
      (outer.isUnaryExpression({operator: 'delete'})) ||
      (outer.isCallExpression() && parent.key === 'callee') ||
      outer.isForXStatement() && parent.key === 'left');
}

function readIndex(reference, length) {
  if (!readsElement(reference)) return NOT_A_READ;
  const property = reference.parentPath.node.property;
  let index = OTHER_READ;
  if (t.isNumericLiteral(property)) index = property.value;
  if (t.isStringLiteral(property) && /^(0|[1-9]\d*)$/.test(property.value)) {
    index = Number(property.value);
  }
  if (!Number.isInteger(index) || index < 0 || index >= length) return OTHER_READ;
  return index;
}

function isConstant(binding, path) {
  return binding.constant ||
      (binding.constantViolations.length === 1 && binding.constantViolations[0] === path);
}

function keyName(node, computed) {
  if (t.isIdentifier(node) && !computed) return node.name;
  if (t.isStringLiteral(node)) return node.value;
  return null;
}

// `var h = {'k': name}` read only as `h['k']` or `h.k`: each read becomes
// `name`. Gives the number of reads replaced.
function inlineHolders(ast) {
  let changes = 0;
  const holders = pathsWhere(ast, (node) => node.type === 'VariableDeclarator' &&
      t.isIdentifier(node.id) && t.isObjectExpression(node.init) &&
      node.init.properties.length > 0 &&
      node.init.properties.every((p) => t.isObjectProperty(p) && t.isIdentifier(p.value) &&
                                        keyName(p.key, p.computed) !== null));
  for (const path of holders) {
    if (path.node) changes += inlineHolder(path);
  }
  if (changes) treeChanged();
  return changes;
}

// One holder (see inlineHolders), where every read is one of its names.
function inlineHolder(path) {
  const members = new Map();
  for (const property of path.node.init.properties) {
    members.set(keyName(property.key, property.computed), property.value);
  }
  const binding = path.scope.getBinding(path.node.id.name);
  if (!binding || !binding.referenced || !isConstant(binding, path)) return 0;
  const reads = binding.referencePaths.map((ref) => {
    const parent = ref.parentPath;
    if (!parent.isMemberExpression() || ref.key !== 'object') return null;
    const key = keyName(parent.node.property, parent.node.computed);
    const outer = parent.parentPath;
    if (key === null || !members.has(key) ||
        (outer.isAssignmentExpression() && parent.key === 'left') ||
        outer.isUpdateExpression() || outer.isUnaryExpression({operator: 'delete'}) ||
        (outer.isCallExpression() && parent.key === 'callee')) {
      return null;
    }
    // The name must mean the same where the read is.
    const target = members.get(key);
    if (parent.scope.getBinding(target.name) !== path.scope.getBinding(target.name)) {
      return null;
    }
    return {parent, target};
  });
  if (reads.some((read) => read === null)) return 0;
  for (const read of reads) read.parent.replaceWith(t.identifier(read.target.name));
  path.remove();
  return reads.length;
}

// An array of two or more literals, the shape this pass inlines
// (js-confuser's arrays of repeated literals hold `undefined` too).
function isLiteralArray(node) {
  return t.isArrayExpression(node) && node.elements.length >= 2 &&
      node.elements.every((e) => isLiteral(e) || t.isIdentifier(e, {name: 'undefined'}));
}

// Whether some array of literals is read by a literal index, or some object
// of names is read at all: what the walks with scopes below need to find
// anything. Names, not bindings, are compared.
function mayInline(ast) {
  const arrays = new Set();
  const holders = new Set();
  walkNodes(ast, (node) => {
    if (t.isAssignmentExpression(node, {operator: '='}) && t.isIdentifier(node.left) &&
        isLiteralArray(node.right)) {
      arrays.add(node.left.name);
      return;
    }
    if (!t.isVariableDeclarator(node) || !t.isIdentifier(node.id)) return;
    const init = node.init;
    if (isLiteralArray(init)) {
      arrays.add(node.id.name);
    } else if (t.isObjectExpression(init) && init.properties.length &&
               init.properties.every((p) => t.isObjectProperty(p) && t.isIdentifier(p.value))) {
      holders.add(node.id.name);
    }
  });
  if (!arrays.size && !holders.size) return false;
  return someNode(ast, (node) => {
    if (!t.isMemberExpression(node) || !t.isIdentifier(node.object)) return false;
    const name = node.object.name;
    return holders.has(name) ||
        (arrays.has(name) && node.computed &&
         (t.isNumericLiteral(node.property) || t.isStringLiteral(node.property)));
  });
}

// Strings, numbers and something else (`undefined`, a boolean, null) in one
// array: no table a program reads by a computed index holds that mix.
function isMixedStore(elements) {
  const kinds = new Set(elements.map((e) =>
    t.isStringLiteral(e) ? 'string'
    : t.isNumericLiteral(e) || t.isUnaryExpression(e, {operator: '-'}) ? 'number'
    : 'other'));
  return kinds.size === 3;
}

// Replaces the reads of the array `elements` that `binding` holds by
// literal index with its literals, and takes out `holder` (its declarator
// or assignment) where no other read is left. Gives how many it replaced.
function inlineReads(holder, binding, elements) {
  // js-confuser's arrays of repeated literals hold `undefined` too, which
  // stays itself where nothing declares that name.
  const isUndefined = (e) => t.isIdentifier(e, {name: 'undefined'}) &&
      !holder.scope.getBinding('undefined');
  if (elements.length < 2 || !elements.every((e) => isLiteral(e) || isUndefined(e))) return 0;
  if (!binding.referenced) return 0;
  const name = binding.identifier.name;
  const indexes = binding.referencePaths.map((ref) => readIndex(ref, elements.length));
  if (indexes.includes(NOT_A_READ)) return 0;
  // `array[array[13]]`: the outer read is by a literal index once the
  // inner one is in, the next time round.
  const outer = new Set(binding.referencePaths
      .filter((ref, n) => indexes[n] >= 0 && ref.parentPath.key === 'property' &&
          ref.parentPath.parentPath.isMemberExpression() &&
          t.isIdentifier(ref.parentPath.parent.object, {name}))
      .map((ref) => ref.parentPath.parent));
  // Reads by other indexes (computed as the code runs) keep the array; it
  // never changes, so the literal ones can still go. A program's own table,
  // read now by a number and now by a variable, is no store of literals:
  // only one read nearly always by literal index is, or one that holds
  // strings, numbers and `undefined` or the like side by side (js-confuser's
  // repeated literals, read by computed indexes in what it left flattened).
  const others = binding.referencePaths.filter((ref, n) =>
    indexes[n] === OTHER_READ && !outer.has(ref.parent)).length;
  const literal = indexes.filter((index) => index >= 0).length;
  if (others && (literal < MANY_LITERAL_READS ||
                 (literal < others * 4 && !isMixedStore(elements)))) {
    return 0;
  }
  let changes = 0;
  const read = new Set();
  binding.referencePaths.forEach((ref, n) => {
    if (indexes[n] === OTHER_READ) return;
    const element = elements[indexes[n]];
    // `void 0` is undefined whatever the names where it lands.
    ref.parentPath.replaceWith(t.isIdentifier(element) ?
        t.unaryExpression('void', t.numericLiteral(0)) : t.cloneNode(element));
    read.add(ref.node);
    changes += 1;
  });
  // The literals read nothing; the holder's removal takes the binding away.
  forgetReads(new Map([[binding, read]]));
  if (!indexes.includes(OTHER_READ)) holder.remove();
  return changes;
}

export function inlineConstantArrays(ast) {
  let changes = 0;
  if (!mayInline(ast)) return 0;
  freshScopes();
  if (inlineHolders(ast)) {
    changes += 1;
    treeChanged();
    freshScopes();
  }
  const arrays = pathsWhere(ast, (node) =>
    (node.type === 'VariableDeclarator' && t.isIdentifier(node.id) &&
     t.isArrayExpression(node.init)) ||
    (node.type === 'ExpressionStatement' &&
     t.isAssignmentExpression(node.expression, {operator: '='}) &&
     t.isIdentifier(node.expression.left) && t.isArrayExpression(node.expression.right)));
  for (const path of arrays) {
    if (!path.node) continue;
    changes += path.isVariableDeclarator() ? inlineDeclared(path) : inlineAssigned(path);
  }
  // The reads replaced by literals are out of the records (see inlineReads).
  return changes;
}

function inlineDeclared(path) {
  const binding = path.scope.getBinding(path.node.id.name);
  if (!binding || !(binding.constant || (binding.constantViolations.length === 1 &&
                                         binding.constantViolations[0] === path))) {
    return 0;
  }
  return inlineReads(path, binding, path.node.init.elements);
}

// `var a; ... a = [...]` (js-confuser's array, filled where the program
// begins to run): where nothing before the assignment in its body runs any
// code, every read comes after it.
function inlineAssigned(path) {
  const expression = path.node.expression;
  const binding = path.scope.getBinding(expression.left.name);
  const block = binding && binding.scope.block;
  if (!binding || binding.kind !== 'var' || binding.path.node.init ||
      binding.constantViolations.length !== 1 ||
      binding.constantViolations[0].node !== expression ||
      (path.parent !== block && path.parent !== block.body)) {
    return 0;
  }
  if (!path.getAllPrevSiblings().every((sibling) => runsNothing(sibling.node))) return 0;
  const changes = inlineReads(path, binding, expression.right.elements);
  // With the assignment gone, the declaration has nothing left to hold.
  if (path.removed) binding.path.remove();
  return changes;
}
