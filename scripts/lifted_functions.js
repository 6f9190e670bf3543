// Functions that js-confuser's flattening lifted to the top of the program,
// put back into the functions they came from:
//
//   function lifted_bump(object, [by]) {
//     object["rh_2S6v"] += by;
//     return object["kIWs__"] + ":" + object["skpwjj"]("q");
//   }
//   function bump(...args) {
//     var object = {
//       get "rh_2S6v"() { return count; },
//       set "rh_2S6v"(value) { count = value; },
//       get "kIWs__"() { return typeof count; },
//       "skpwjj"(...args) { return twice(...args); }
//     };
//     return lifted_bump(object, args);
//   }
//
// becomes `function bump(by) { count += by; return typeof count + ":" +
// twice("q"); }`: the lifted body and its parameters go back into the
// function that only calls it, and each use of the object reads, writes,
// tests or calls the variable it stands for. Undone only where the result
// computes the same: the lifted function is called from that one place,
// reads no `this` or `arguments` of its own, uses its object only as above,
// and every name in it means the same inside the function it goes back to.
import { freshScopes, programPathOf, t, treeChanged } from './babel.js';
import { declareMovedFunctions, isMovedVariable, movedVariables } from './moved_declarations.js';

function keyOf(node, computed) {
  if (computed) return t.isStringLiteral(node) ? node.value : undefined;
  if (t.isIdentifier(node)) return node.name;
  if (t.isStringLiteral(node)) return node.value;
  return undefined;
}

function isInside(path, node) {
  return !!path.findParent((p) => p.node === node);
}

function onlyReturn(body) {
  return body.body.length === 1 && t.isReturnStatement(body.body[0]) ? body.body[0].argument : null;
}

// What one method of the object stands for: {key, kind: 'get' | 'set' |
// 'typeof' | 'call', name}, or null.
function accessorOf(method) {
  if (!t.isObjectMethod(method) || method.async || method.generator) return null;
  const key = keyOf(method.key, method.computed);
  if (key === undefined) return null;
  const returned = onlyReturn(method.body);
  if (method.kind === 'get' && !method.params.length) {
    if (t.isIdentifier(returned)) return {key, kind: 'get', name: returned.name};
    if (t.isUnaryExpression(returned, {operator: 'typeof'}) && t.isIdentifier(returned.argument)) {
      return {key, kind: 'typeof', name: returned.argument.name};
    }
  }
  if (method.kind === 'set' && method.params.length === 1 && t.isIdentifier(method.params[0]) &&
      method.body.body.length === 1) {
    const statement = method.body.body[0];
    const value = method.params[0].name;
    if (t.isExpressionStatement(statement) &&
        t.isAssignmentExpression(statement.expression, {operator: '='}) &&
        t.isIdentifier(statement.expression.left) &&
        t.isIdentifier(statement.expression.right, {name: value}) &&
        statement.expression.left.name !== value) {
      return {key, kind: 'set', name: statement.expression.left.name};
    }
  }
  if (method.kind === 'method' && method.params.length === 1 &&
      t.isRestElement(method.params[0]) && t.isIdentifier(method.params[0].argument) &&
      t.isCallExpression(returned) && t.isIdentifier(returned.callee) &&
      returned.arguments.length === 1 && t.isSpreadElement(returned.arguments[0]) &&
      t.isIdentifier(returned.arguments[0].argument, {name: method.params[0].argument.name}) &&
      returned.callee.name !== method.params[0].argument.name) {
    return {key, kind: 'call', name: returned.callee.name};
  }
  return null;
}

// The object's methods by key: {get, set, typeof, call} (a key is one
// variable read and written, or a test of one, or a call of one), or null.
function accessors(objectPath) {
  const byKey = new Map();
  for (const method of objectPath.get('properties')) {
    const accessor = accessorOf(method.node);
    if (!accessor) return null;
    const entry = byKey.get(accessor.key) || {};
    if (entry[accessor.kind]) return null;
    entry[accessor.kind] = accessor.name;
    // The name the method reads, seen from the method.
    entry.binding = method.scope.parent.getBinding(accessor.name) || null;
    byKey.set(accessor.key, entry);
  }
  for (const entry of byKey.values()) {
    const kinds = ['get', 'typeof', 'call'].filter((kind) => entry[kind]);
    if (kinds.length !== 1 || (entry.set && (!entry.get || entry.set !== entry.get))) return null;
    entry.name = entry[kinds[0]];
    entry.kind = kinds[0];
  }
  return byKey;
}

// `function f(...args) { var object = {...}; return lifted(object, args); }`
// around the one call of a lifted function: {wrapper, object, entries} or
// null.
function wrapperOf(call, lifted) {
  const args = call.node.arguments;
  if (args.length !== 2 || !args.every((a) => t.isIdentifier(a)) ||
      !call.parentPath.isReturnStatement()) {
    return null;
  }
  const wrapper = call.parentPath.parentPath.parentPath;
  if (!wrapper || !wrapper.isFunction() || wrapper.isArrowFunctionExpression() ||
      wrapper.node.generator || wrapper.node.async !== lifted.node.async ||
      (wrapper.isMethod() && wrapper.node.kind !== 'method')) {
    return null;
  }
  const body = wrapper.node.body.body;
  const params = wrapper.node.params;
  if (body.length !== 2 || body[1] !== call.parent || params.length !== 1 ||
      !t.isRestElement(params[0]) || !t.isIdentifier(params[0].argument, {name: args[1].name}) ||
      !t.isVariableDeclaration(body[0]) || body[0].declarations.length !== 1) {
    return null;
  }
  const declarator = wrapper.get('body.body.0.declarations.0');
  if (!t.isIdentifier(declarator.node.id, {name: args[0].name}) ||
      !declarator.get('init').isObjectExpression()) {
    return null;
  }
  const object = wrapper.scope.getBinding(args[0].name);
  const rest = wrapper.scope.getBinding(args[1].name);
  if (!object || object.path !== declarator || object.references !== 1 ||
      object.constantViolations.length || !rest || rest.references !== 1 ||
      rest.constantViolations.length || args[0].name === args[1].name) {
    return null;
  }
  const entries = accessors(declarator.get('init'));
  if (!entries) return null;
  for (const entry of entries.values()) {
    // The variable is one of the wrapper's own, which go.
    if (entry.binding === object || entry.binding === rest) return null;
  }
  return {wrapper, entries};
}

// Whether the function reads `this`, `arguments` or `new.target` of its
// own, or calls eval.
function readsItsCall(fnPath) {
  let reads = false;
  fnPath.traverse({
    'FunctionDeclaration|FunctionExpression|ObjectMethod|ClassMethod|ClassPrivateMethod'(inner) {
      inner.skip();
    },
    'ThisExpression|MetaProperty|Super'(inner) {
      reads = true;
      inner.stop();
    },
    Identifier(inner) {
      if (inner.node.name === 'arguments' || inner.node.name === 'eval') {
        reads = true;
        inner.stop();
      }
    },
  });
  return reads;
}

// Whether `path` is written to: assigned, counted up or down, a loop's
// target or part of a pattern.
function isWritten(path) {
  const parent = path.parentPath;
  if (parent.isAssignmentExpression() && path.key === 'left') return true;
  if (parent.isUpdateExpression()) return true;
  if ((parent.isForInStatement() || parent.isForOfStatement()) && path.key === 'left') return true;
  return parent.isPattern() || parent.isRestElement() ||
      (parent.isObjectProperty() && parent.parentPath.isObjectPattern());
}

// The scopes of the lifted function between `path` and the wrapper that
// declare `name` (the object itself goes, and is none): their own
// variable of that name is renamed, or `name` would mean it.
function blockers(path, name, lifted, objectBinding) {
  const found = [];
  for (let scope = path.scope; scope && scope !== lifted.scope.parent; scope = scope.parent) {
    const own = scope.getOwnBinding(name);
    if (own && own !== objectBinding) found.push(scope);
  }
  return found;
}

// The uses of the object in the lifted function, as {member, entry}, or
// null when one is of another shape; `renames` gets the variables of the
// lifted function that the names of the object would meet.
function objectUses(lifted, entries, renames) {
  const object = lifted.scope.getBinding(lifted.node.params[0].name);
  if (!object || object.constantViolations.length) return null;
  const uses = [];
  for (const ref of object.referencePaths) {
    const member = ref.parentPath;
    if (!member.isMemberExpression() || ref.key !== 'object') return null;
    const entry = entries.get(keyOf(member.node.property, member.node.computed));
    if (!entry || entry.name === 'arguments') return null;
    for (const scope of blockers(member, entry.name, lifted, object)) {
      renames.add(scope.getOwnBinding(entry.name));
    }
    const parent = member.parentPath;
    // A call through the member would see the object as `this`; `new`
    // sees no object.
    const callee = (parent.isCallExpression() || parent.isOptionalCallExpression() ||
                    parent.isTaggedTemplateExpression()) &&
        (member.key === 'callee' || member.key === 'tag');
    if (parent.isUnaryExpression({operator: 'delete'})) return null;
    if (entry.kind === 'call') {
      if (!parent.isCallExpression() || member.key !== 'callee') return null;
    } else if (callee) {
      return null;
    } else if (isWritten(member) && (entry.kind !== 'get' || !entry.set)) {
      return null;
    }
    uses.push({member, entry});
  }
  return uses;
}

// Whether every name the lifted function takes from outside means the
// same where the wrapper is.
function namesMeanTheSame(lifted, wrapper) {
  let same = true;
  lifted.traverse({
    Identifier(path) {
      const parent = path.parent;
      if ((t.isMemberExpression(parent) || t.isOptionalMemberExpression(parent)) &&
          path.key === 'property' && !parent.computed) {
        return;
      }
      if ((t.isObjectProperty(parent) || t.isObjectMethod(parent) || t.isClassMethod(parent) ||
           t.isClassProperty(parent)) && path.key === 'key' && !parent.computed) {
        return;
      }
      if (t.isLabeledStatement(parent) || t.isBreakStatement(parent) ||
          t.isContinueStatement(parent)) {
        return;
      }
      const name = path.node.name;
      const binding = path.scope.getBinding(name);
      if (binding && (binding.scope === lifted.scope || isInside(binding.scope.path, lifted.node))) {
        return;
      }
      if (wrapper.scope.getBinding(name) !== binding) {
        same = false;
        path.stop();
      }
    },
  });
  return same;
}

// The plan for the lifted function at `lifted`, or null.
function planFor(lifted) {
  const node = lifted.node;
  if (node.generator || node.body.directives.length || node.params.length < 2 ||
      !t.isIdentifier(node.params[0]) || !t.isArrayPattern(node.params[1]) ||
      node.params[1].elements.some((e) => e === null)) {
    return null;
  }
  // Variables of its own after them, which js-confuser moved there.
  const moved = node.params.slice(2);
  const params = new Set(Object.keys(t.getBindingIdentifiers(node.params[1])));
  if (!moved.every(isMovedVariable) ||
      moved.some((p) => params.has(t.isIdentifier(p) ? p.name : p.left.name))) {
    return null;
  }
  const binding = lifted.scope.parent.getBinding(node.id.name);
  if (!binding || binding.path !== lifted || binding.references !== 1 ||
      binding.constantViolations.length) {
    return null;
  }
  const call = binding.referencePaths[0].parentPath;
  if (!call.isCallExpression() || binding.referencePaths[0].key !== 'callee') return null;
  const found = wrapperOf(call, lifted);
  if (!found || readsItsCall(lifted)) return null;
  const renames = new Set();
  const uses = objectUses(lifted, found.entries, renames);
  if (!uses || !namesMeanTheSame(lifted, found.wrapper)) return null;
  for (const use of uses) {
    // A function called through the object is found at the call, after
    // its arguments: the same only when nothing assigns the name.
    if (use.entry.kind === 'call' && use.entry.binding &&
        use.entry.binding.constantViolations.length) {
      return null;
    }
  }
  return {lifted, wrapper: found.wrapper, uses, renames};
}

function restore(plan) {
  for (const binding of plan.renames) {
    binding.scope.rename(binding.identifier.name, plan.lifted.scope.generateUid(binding.identifier.name));
  }
  for (const {member, entry} of plan.uses) {
    const name = t.identifier(entry.name);
    member.replaceWith(entry.kind === 'typeof' ? t.unaryExpression('typeof', name) : name);
  }
  const wrapper = plan.wrapper.node;
  const lifted = plan.lifted.node;
  const moved = lifted.params.slice(2);
  const variables = movedVariables(moved, declareMovedFunctions(moved, lifted.body));
  if (variables) lifted.body.body.unshift(variables);
  wrapper.params = lifted.params[1].elements;
  wrapper.body = lifted.body;
  plan.lifted.remove();
}

// Puts every lifted function that can be undone back; gives how many went.
export function undoLiftedFunctions(ast) {
  let undone = 0;
  for (;;) {
    freshScopes();
    const programPath = programPathOf(ast);
    const candidates = programPath.get('body').filter((statement) =>
      statement.isFunctionDeclaration() && statement.node.params.length >= 2 &&
        t.isArrayPattern(statement.node.params[1]));
    const plans = candidates.map(planFor).filter(Boolean);
    // A wrapper inside another lifted function moves with it: it waits
    // for the next round, when its names are worked out where it is then.
    const ready = plans.filter((plan) => !plans.some((other) =>
      other !== plan && isInside(plan.wrapper, other.lifted.node)));
    if (!ready.length) break;
    for (const plan of ready) restore(plan);
    undone += ready.length;
    treeChanged();
  }
  return undone;
}
