// Proxy objects: an object bound to a name whose members are literals or
// functions that only hand their parameters on (`return a + b`,
// `return a(b, c)`, `return a === b`), read only as `o['key']` or `o.key`
// (also through aliases `var p = o;`) and never written after it is built.
// The object may also be built by assignments `o['abc'] = ...` right after an
// empty `{}`. Each read becomes what it stands for: `o['abc'](x, y)` becomes
// `x + y`, `o['k'](f, a)` becomes `f(a)`, `o['s']` the literal. The object
// goes when nothing reads it any more. An object handed on, read by a
// computed key or written anywhere else stays whole; a proxy that calls
// another proxy is resolved in a later round, once the inner one is inlined.
import { freshScopes, memberName, pathsWhere, propertyKey, someNode, t, treeChanged } from './babel.js';

function isLiteral(node) {
  return t.isStringLiteral(node) || t.isNumericLiteral(node) ||
      t.isBooleanLiteral(node) || t.isNullLiteral(node) ||
      (t.isUnaryExpression(node, {operator: '-'}) && t.isNumericLiteral(node.argument));
}

// A function that only hands its parameters on: {params, body} with the one
// expression it returns, or null.
function proxyFunction(node) {
  if (!t.isFunctionExpression(node) && !t.isArrowFunctionExpression(node) &&
      !t.isObjectMethod(node, {kind: 'method'})) {
    return null;
  }
  if (node.async || node.generator) return null;
  if (!node.params.every((param) => t.isIdentifier(param))) return null;
  const params = node.params.map((param) => param.name);
  if (new Set(params).size !== params.length) return null;
  let body = node.body;
  if (t.isBlockStatement(body)) {
    if (body.body.length !== 1 || body.directives.length ||
        !t.isReturnStatement(body.body[0]) || !body.body[0].argument) {
      return null;
    }
    body = body.body[0].argument;
  }
  // The parameters the expression hands on, in the order it reads them.
  let operands;
  if (t.isBinaryExpression(body) || t.isLogicalExpression(body)) {
    operands = [body.left, body.right];
  } else if (t.isCallExpression(body)) {
    operands = [body.callee, ...body.arguments];
  } else {
    return null;
  }
  const used = operands.map((operand) =>
    t.isIdentifier(operand) ? params.indexOf(operand.name) : -1);
  if (used.some((index) => index < 0) || new Set(used).size !== used.length ||
      used.length !== params.length) {
    return null;
  }
  return {kind: body.type, operator: body.operator, used};
}

// What a call of a proxy function becomes, or null when it must stay: the
// arguments in the places of their parameters. When the expression reads
// them in another order than the call gives them, they must be names or
// literals, so that the order does not matter.
function inlineCall(proxy, args) {
  if (args.length !== proxy.used.length ||
      args.some((arg) => t.isSpreadElement(arg) || t.isArgumentPlaceholder(arg))) {
    return null;
  }
  const inOrder = proxy.used.every((index, n) => index === n);
  if (!inOrder && !args.every((arg) => t.isIdentifier(arg) || isLiteral(arg) ||
                                       t.isThisExpression(arg))) {
    return null;
  }
  const operands = proxy.used.map((index) => args[index]);
  switch (proxy.kind) {
    case 'BinaryExpression':
      return t.binaryExpression(proxy.operator, operands[0], operands[1]);
    case 'LogicalExpression':
      return t.logicalExpression(proxy.operator, operands[0], operands[1]);
    default: {
      let callee = operands[0];
      // Called as a plain function, as the proxy called it: no `this`.
      if (t.isMemberExpression(callee) || t.isOptionalMemberExpression(callee)) {
        callee = t.sequenceExpression([t.numericLiteral(0), callee]);
      }
      return t.callExpression(callee, operands.slice(1));
    }
  }
}

// Whether a path is still part of the tree (an earlier change may have
// moved or replaced what holds it).
function isAttached(path) {
  for (let p = path; p && !p.isProgram(); p = p.parentPath) {
    if (!p.node || !p.container || p.container[p.key] !== p.node ||
        !p.parentPath) {
      return false;
    }
    const holder = p.parentPath.node;
    if (p.listKey ? holder[p.listKey] !== p.container : holder !== p.container) {
      return false;
    }
  }
  return true;
}

function isWritten(member) {
  const parent = member.parentPath;
  return (parent.isAssignmentExpression() && member.key === 'left') ||
      parent.isUpdateExpression() ||
      parent.isUnaryExpression({operator: 'delete'}) ||
      (parent.isForXStatement() && member.key === 'left') ||
      parent.isArrayPattern() || parent.isObjectProperty() && parent.parentPath.isObjectPattern() ||
      parent.isRestElement() || parent.isAssignmentPattern();
}

// The members of the object: key -> value node, in the order they are set,
// with the statements that build it after its declaration; null when the
// object has members that are not plain data.
function membersOf(declarator, name) {
  const members = new Map();
  for (const property of declarator.node.init.properties) {
    if (t.isObjectMethod(property, {kind: 'method'}) && !property.computed) {
      const key = propertyKey(property);
      if (key === undefined) return null;
      members.set(key, property);
      continue;
    }
    if (!t.isObjectProperty(property)) return null;
    const key = propertyKey(property);
    if (key === undefined || key === '__proto__') return null;
    members.set(key, property.value);
  }
  const builders = [];
  const statement = declarator.parentPath;
  if (Array.isArray(statement.container)) {
    for (let next = statement.getSibling(statement.key + 1); next.node;
         next = next.getSibling(next.key + 1)) {
      const expression = next.node.expression;
      if (!next.isExpressionStatement() ||
          !t.isAssignmentExpression(expression, {operator: '='}) ||
          !t.isMemberExpression(expression.left) ||
          !t.isIdentifier(expression.left.object, {name})) {
        break;
      }
      const key = memberName(expression.left);
      if (key === undefined || key === '__proto__') break;
      members.set(key, expression.right);
      builders.push(next);
    }
  }
  return {members, builders};
}

// Every read of the object, through its aliases: {reads, aliases}, or null
// when the object is used any other way.
function readsOf(binding, builderNodes) {
  const reads = [];
  const aliases = [];
  const pending = [binding];
  for (let hops = 0; pending.length && hops < 16; hops += 1) {
    const current = pending.pop();
    if (!current.constant) return null;
    for (const ref of current.referencePaths) {
      const parent = ref.parentPath;
      if (parent.isMemberExpression() && ref.key === 'object') {
        if (builderNodes.has(parent.node)) continue;
        if (memberName(parent.node) === undefined || isWritten(parent)) return null;
        reads.push(parent);
      } else if (parent.isVariableDeclarator() && ref.key === 'init' &&
                 t.isIdentifier(parent.node.id)) {
        const alias = parent.scope.getBinding(parent.node.id.name);
        if (!alias || alias.path.node !== parent.node) return null;
        aliases.push(parent);
        pending.push(alias);
      } else {
        return null;
      }
    }
  }
  return pending.length ? null : {reads, aliases};
}

// How deep the expression a read replaces lies: a call of a proxy function
// is replaced whole.
function depth(path) {
  let n = path.key === 'callee' ? -1 : 0;
  for (let p = path; p; p = p.parentPath) n += 1;
  return n;
}

// Inlines the reads of one object; the number of changes.
// `moved(node)` is told of each node the inlining moves or takes out.
function inlineObject(declarator, moved) {
  const name = declarator.node.id.name;
  const binding = declarator.scope.getBinding(name);
  if (!binding || binding.path.node !== declarator.node) return 0;
  const found = membersOf(declarator, name);
  if (!found) return 0;
  const {members, builders} = found;
  const builderNodes = new Set(builders.map((b) => b.node.expression.left));
  const uses = readsOf(binding, builderNodes);
  if (!uses) return 0;
  // A read while the object is being built may see it unfinished.
  const builderStatements = new Set(builders.map((b) => b.node));
  if (uses.reads.some((read) => read.findParent((p) => builderStatements.has(p.node)))) {
    return 0;
  }

  let changes = 0;
  let left = 0;
  // Inner reads first: an outer one may move them.
  const reads = [...uses.reads].sort((a, b) => depth(b) - depth(a));
  for (const read of reads) {
    const value = members.get(memberName(read.node));
    const call = read.parentPath;
    let replacement = null;
    if (value !== undefined && isAttached(read)) {
      if (isLiteral(value)) {
        if (!(call.isCallExpression() && read.key === 'callee')) {
          replacement = {path: read, node: t.cloneNode(value)};
        }
      } else if (call.isCallExpression() && read.key === 'callee') {
        const proxy = proxyFunction(value);
        const node = proxy && inlineCall(proxy, call.node.arguments);
        if (node) {
          replacement = {path: call, node};
          call.node.arguments.forEach(moved);
        }
      }
    }
    if (replacement) {
      replacement.path.replaceWith(replacement.node);
      changes += 1;
    } else {
      left += 1;
    }
  }
  // Nothing reads it: the object, the statements building it and its
  // aliases go, when making it has no effect (a global one only once its
  // reads were inlined here).
  const pure = [...members.values()].every((value) =>
    isLiteral(value) || t.isFunction(value));
  const global = binding.scope.path.isProgram();
  if (!left && pure && (changes || !global) && uses.aliases.every(isAttached)) {
    for (const alias of uses.aliases) {
      moved(alias.node);
      alias.remove();
    }
    for (const builder of builders) {
      moved(builder.node);
      builder.remove();
    }
    moved(declarator.node);
    declarator.remove();
    changes += 1;
  }
  return changes;
}

export function inlineProxyObjects(ast) {
  let changes = 0;
  freshScopes();
  const objects = pathsWhere(ast, (node) => node.type === 'VariableDeclarator' &&
      t.isIdentifier(node.id) && t.isObjectExpression(node.init));
  // Bindings are counted afresh once an earlier object moved or took out
  // a name of another object (the references of the rest stay as they
  // were).
  const names = new Set(objects.map((declarator) => declarator.node.id.name));
  let changed = false;
  let current = null;
  const moved = (node) => {
    changed = changed || someNode(node, (inner) =>
      t.isIdentifier(inner) && inner.name !== current && names.has(inner.name));
  };
  for (const declarator of objects) {
    if (!isAttached(declarator)) continue;
    current = declarator.node.id.name;
    if (changed) {
      const binding = declarator.scope.getBinding(current);
      if (binding) binding.scope.crawl();
    }
    changes += inlineObject(declarator, moved);
  }
  if (changes) treeChanged();
  return changes;
}
