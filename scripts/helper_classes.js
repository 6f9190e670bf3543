// Classes behind Babel's _classCallCheck and _createClass (or helpers that
// behave as they do, see helper_functions.js), in strict code only, where
// the methods' bodies mean what they mean in a class:
//   var C = function () {
//     function C(a) { check(this, C); this.a = a; }
//     create(C, [{key: "m", value: function m() {...}}], [...statics]);
//     return C;
//   }();                        -> var C = class C { constructor(a) {...} m() {...} static ... }
//   var C = create(function C() { check(this, C); });   -> var C = class C {}
// Classes that extend others, or whose members need more than a method,
// getter or setter, stay as they are.
import { t } from './babel.js';

const IDENTIFIER = /^[A-Za-z_$][\w$]*$/;

// The class member's key for `key`'s value, or null.
function memberKey(node) {
  if (t.isStringLiteral(node)) {
    return IDENTIFIER.test(node.value)
      ? {key: t.identifier(node.value), computed: false, name: node.value}
      : {key: t.stringLiteral(node.value), computed: false, name: node.value};
  }
  if (t.isNumericLiteral(node)) {
    return {key: t.numericLiteral(node.value), computed: false, name: String(node.value)};
  }
  if (t.isMemberExpression(node) && !node.computed &&
      t.isIdentifier(node.object, {name: 'Symbol'}) && t.isIdentifier(node.property)) {
    return {key: node, computed: true, name: null};
  }
  return null;
}

// A function that reads the same as a method: no arrow, and no use of its
// own name inside.
function methodFunction(path) {
  if (!path.isFunctionExpression()) return false;
  const id = path.node.id;
  if (!id) return true;
  const binding = path.scope.getBinding(id.name);
  return !(binding && binding.kind === 'local' && binding.referenced);
}

// The members a descriptor list stands for, or null.
function members(listPath, isStatic) {
  if (!listPath) return [];
  if (!listPath.isArrayExpression()) return null;
  const out = [];
  for (const element of listPath.get('elements')) {
    if (!element.isObjectExpression()) return null;
    let key = null;
    const functions = [];
    for (const prop of element.get('properties')) {
      if (!prop.isObjectProperty() || prop.node.computed ||
          !t.isIdentifier(prop.node.key)) {
        return null;
      }
      const name = prop.node.key.name;
      if (name === 'key' && !key) {
        key = memberKey(prop.node.value);
        if (!key) return null;
      } else if (['value', 'get', 'set'].includes(name) &&
                 methodFunction(prop.get('value'))) {
        functions.push([name === 'value' ? 'method' : name, prop.node.value]);
      } else {
        return null;
      }
    }
    if (!key || functions.length === 0) return null;
    if (functions.some(([kind]) => kind === 'method') && functions.length > 1) return null;
    if (!isStatic && key.name === 'constructor') return null;
    if (isStatic && key.name === 'prototype') return null;
    for (const [kind, fn] of functions) {
      if (kind !== 'method' && (fn.generator || fn.async)) return null;
      out.push(t.classMethod(kind, t.cloneNode(key.key), fn.params, fn.body,
                             key.computed, isStatic, fn.generator, fn.async));
    }
  }
  return out;
}

// The class for constructor `ctor` (a function path named C whose body
// starts with check(this, C)) and the create(C, ...) call's lists.
function classFor(ctor, lists, helpers) {
  const node = ctor.node;
  if (!node.id || node.generator || node.async) return null;
  const first = ctor.get('body.body.0');
  if (!first || !first.isExpressionStatement()) return null;
  const check = first.get('expression');
  if (!check.isCallExpression() || check.node.arguments.length !== 2 ||
      !t.isThisExpression(check.node.arguments[0]) ||
      !t.isIdentifier(check.node.arguments[1], {name: node.id.name}) ||
      !helpers.is(check.node.callee, check.scope, 'classCallCheck')) {
    return null;
  }
  const body = [];
  const protos = members(lists[0], false);
  const statics = members(lists[1], true);
  if (!protos || !statics) return null;
  if (node.body.body.length > 1 || node.params.length > 0) {
    body.push(t.classMethod('constructor', t.identifier('constructor'), node.params,
                            t.blockStatement(node.body.body.slice(1), node.body.directives)));
  }
  body.push(...protos, ...statics);
  return t.classExpression(t.identifier(node.id.name), null, t.classBody(body));
}

// The create(C, protos, statics) call, when `path` is one.
function createCall(path, name, helpers) {
  if (!path || !path.isCallExpression()) return null;
  const args = path.get('arguments');
  if (args.length < 1 || args.length > 3 ||
      !t.isIdentifier(args[0].node, {name}) ||
      !helpers.is(path.node.callee, path.scope, 'createClass')) {
    return null;
  }
  return args.slice(1);
}

// The class an immediately called function builds, as above, or null.
function fromWrapper(path, helpers) {
  const fn = path.get('callee');
  if (path.node.arguments.length || !fn.isFunctionExpression() ||
      fn.node.params.length || fn.node.id || fn.node.generator || fn.node.async) {
    return null;
  }
  const statements = fn.get('body.body');
  if (statements.length < 2 || statements.length > 3 || fn.node.body.directives.length) return null;
  const ctor = statements[0];
  if (!ctor.isFunctionDeclaration()) return null;
  const name = ctor.node.id.name;
  const binding = fn.scope.getBinding(name);
  if (!binding || binding.path.node !== ctor.node || !binding.constant) return null;
  const last = statements[statements.length - 1];
  if (!last.isReturnStatement()) return null;
  let lists;
  if (statements.length === 3) {
    if (!statements[1].isExpressionStatement() ||
        !t.isIdentifier(last.node.argument, {name})) {
      return null;
    }
    lists = createCall(statements[1].get('expression'), name, helpers);
  } else {
    lists = createCall(last.get('argument'), name, helpers);
  }
  return lists ? classFor(ctor, lists, helpers) : null;
}

// The visitor that writes the classes back; `counts.classes` counts them.
export function classVisitor(helpers, counts) {
  return {
    CallExpression(path) {
      const node = path.node;
      const wrapper = t.isFunctionExpression(node.callee) && node.arguments.length === 0;
      const bare = node.arguments.length === 1 && t.isFunctionExpression(node.arguments[0]) &&
          t.isIdentifier(node.callee);
      if (!(wrapper || bare) || !path.isInStrictMode()) return;
      let made = null;
      if (wrapper) {
        made = fromWrapper(path, helpers);
      } else {
        const ctor = path.get('arguments.0');
        const name = ctor.node.id && ctor.node.id.name;
        const binding = name && ctor.scope.getBinding(name);
        if (name && binding && binding.kind === 'local' && binding.constant &&
            helpers.is(node.callee, path.scope, 'createClass')) {
          made = classFor(ctor, [], helpers);
        }
      }
      if (!made) return;
      // A class needs no mark that its making has no side effects.
      if (node.leadingComments) {
        node.leadingComments = node.leadingComments.filter((c) => !/[#@]__PURE__/.test(c.value));
      }
      path.replaceWith(made);
      counts.classes += 1;
    },
  };
}
