// The variables of its module that js-confuser hands the code it wraps in
// Function(...), through an object of getters:
//
//   (function (env) {
//     ... env.b('fs') ... env.c !== 'undefined' ...
//   })({get a() { return module; }, get b() { return require; },
//       get c() { return typeof exports; }});
//
// Each read of a member of the parameter becomes what its getter returns
// (`require('fs')`, `typeof exports !== 'undefined'`): the getter runs that
// very expression whenever the member is read, and nothing else names it.
// The parameter and the object go once nothing else reads the parameter.
// Nothing changes where the parameter is written or handed on, or where a
// name the getters return means something else inside.
import {
  freshScopes, generate, memberName, parse, programPathOf, propertyKey, t, treeChanged, walkNodes,
} from './babel.js';

// What the getter gives: a name, or `typeof name`; null for anything else.
function returned(property) {
  if (!t.isObjectMethod(property, {kind: 'get'}) || property.params.length ||
      property.async || property.generator) {
    return null;
  }
  const body = property.body.body;
  if (body.length !== 1 || !t.isReturnStatement(body[0])) return null;
  const value = body[0].argument;
  if (t.isIdentifier(value)) return {value, name: value.name};
  if (t.isUnaryExpression(value, {operator: 'typeof'}) && t.isIdentifier(value.argument)) {
    return {value, name: value.argument.name};
  }
  return null;
}

// The getters of an object made of nothing else, by key; null otherwise.
function gettersOf(object) {
  if (!t.isObjectExpression(object) || !object.properties.length) return null;
  const getters = new Map();
  for (const property of object.properties) {
    const key = propertyKey(property);
    const value = returned(property);
    if (key === undefined || !value || getters.has(key)) return null;
    getters.set(key, value);
  }
  return getters;
}

// `(function (env) {...})({get ...})` standing as a statement of the
// program, as {call, getters}; null otherwise.
function wrapperOf(statement) {
  if (!statement.isExpressionStatement()) return null;
  const call = statement.get('expression');
  if (!call.isCallExpression() || call.node.arguments.length !== 1) return null;
  const callee = call.node.callee;
  if (!t.isFunctionExpression(callee) || callee.params.length !== 1 ||
      !t.isIdentifier(callee.params[0]) || callee.async || callee.generator) {
    return null;
  }
  const getters = gettersOf(call.node.arguments[0]);
  return getters ? {call, getters} : null;
}

function readsOwnArguments(body) {
  let reads = false;
  walkNodes(body, (node) => {
    if (reads || (t.isFunction(node) && !t.isArrowFunctionExpression(node))) return false;
    if (t.isIdentifier(node, {name: 'arguments'})) reads = true;
    return !reads;
  });
  return reads;
}

// Gives how many reads it replaced.
export function inlineGetterArguments(ast) {
  if (!ast.program.body.some((node) => t.isExpressionStatement(node) &&
                                       t.isCallExpression(node.expression) &&
                                       t.isFunctionExpression(node.expression.callee))) {
    return 0;
  }
  freshScopes();
  const program = programPathOf(ast);
  let replaced = 0;
  for (const statement of program.get('body')) {
    const wrapper = wrapperOf(statement);
    if (!wrapper) continue;
    const {call, getters} = wrapper;
    const fn = call.get('callee');
    const param = fn.node.params[0].name;
    const binding = fn.scope.getBinding(param);
    if (!binding || binding.kind !== 'param' || binding.constantViolations.length) continue;
    // `arguments[0]` reads the object too (the function's own `arguments`,
    // not those of a function inside).
    if (readsOwnArguments(fn.node.body)) continue;
    const reads = [];
    for (const ref of binding.referencePaths) {
      const member = ref.parentPath;
      const key = member.isMemberExpression() && ref.key === 'object' ? memberName(member.node)
                                                                        : undefined;
      const getter = key === undefined ? undefined : getters.get(key);
      const written = member.parentPath &&
          ((member.parentPath.isAssignmentExpression() && member.key === 'left') ||
           member.parentPath.isUpdateExpression() ||
           member.parentPath.isUnaryExpression({operator: 'delete'}) ||
           member.parentPath.isForXStatement() || member.parentPath.isPattern() ||
           member.parentPath.isObjectProperty() && member.parentPath.parentPath.isPattern());
      // The name must mean at the read what it means where the getter is.
      if (!getter || written ||
          ref.scope.getBinding(getter.name) !== call.scope.getBinding(getter.name)) {
        break;
      }
      reads.push([member, getter]);
    }
    if (reads.length !== binding.referencePaths.length) continue;
    for (const [member, getter] of reads) {
      member.replaceWith(t.cloneNode(getter.value, true));
      replaced += 1;
    }
    fn.node.params = [];
    call.node.arguments = [];
    treeChanged();
  }
  return replaced;
}

// The same on a text: the text itself when nothing changed.
export function inlineGetterArgumentsText(code) {
  const ast = parse(code);
  return inlineGetterArguments(ast) ? generate(ast) : code;
}
