// The scope objects js-confuser's control-flow flattening keeps variables
// in, once the machine is put back in order (flattened_states.js):
//
//   var scope = {A: {}};
//   scope.A.f = function (...args) {
//     const scope2 = {A: scope.A, B: {}};
//     [scope2.B.name] = args;
//     return 'Hello, ' + scope2.B.name;
//   };
//
// Every record (`A: {}`) belongs to the function or program that makes it,
// and is handed by reference to the functions inside; its members are
// that function's variables. They become variables again, declared where
// the record is made: `var f; f = function (name) { return 'Hello, ' +
// name; };` (a rest parameter read only by a first destructuring becomes
// the parameters again, and `(1, f)(...)`, a call that keeps `this` out,
// becomes `f(...)`). Nothing changes unless every use of every scope object
// is one of these shapes.
import {
  freshScopes, memberName, programPathOf, propertyKey, someNode, t, traverse, treeChanged, walkNodes,
} from './babel.js';

// The key of a plain `key: value` member, or undefined.
function recordKey(property) {
  if (!t.isObjectProperty(property) || property.shorthand) return undefined;
  return propertyKey(property);
}

// `{A: {}, B: scope.B}`: the records the object makes and the ones it
// passes on, or null.
function scopeObject(node) {
  if (!t.isObjectExpression(node) || !node.properties.length) return null;
  const made = [];
  const passed = [];
  for (const property of node.properties) {
    const key = recordKey(property);
    if (key === undefined) return null;
    const value = property.value;
    if (t.isObjectExpression(value) && !value.properties.length) {
      made.push(key);
    } else if (t.isMemberExpression(value) && t.isIdentifier(value.object) &&
               memberName(value) === key) {
      passed.push({key, from: value.object.name});
    } else {
      return null;
    }
  }
  return {made, passed};
}

// Whether `node` has the shape of a scope object.
export function isScopeObject(node) {
  return scopeObject(node) !== null;
}

function isSafeName(name) {
  return t.isValidIdentifier(name) && !(name in Object.prototype) && name !== '__proto__';
}

// Every scope object of the program as declarator path by name, with the
// records each makes; null when there are none.
function findScopeObjects(programPath) {
  const objects = new Map();
  programPath.traverse({
    VariableDeclarator(path) {
      if (!t.isIdentifier(path.node.id)) return;
      const shape = scopeObject(path.node.init);
      if (!shape || !path.parentPath.parentPath.isProgram() &&
          !path.parentPath.parentPath.parentPath.isFunction()) {
        return;
      }
      objects.set(path.node.id.name, {path, shape});
    },
  });
  return objects;
}

// Everything the program names, for new names that meet none of them.
function allNames(programPath) {
  const names = new Set();
  walkNodes(programPath.node, (node, ancestors) => {
    if (!t.isIdentifier(node)) return;
    // Not the names of members and keys.
    const parent = ancestors[ancestors.length - 1];
    if ((t.isMemberExpression(parent) && parent.property === node && !parent.computed) ||
        (t.isObjectProperty(parent) && parent.key === node && !parent.computed)) {
      return;
    }
    names.add(node.name);
  });
  return names;
}

// `scope.C = {};` as statements of their own, outside loops, for the scope
// objects: {path, key, from}.
function assignedRecords(programPath, objects) {
  const made = [];
  programPath.traverse({
    ExpressionStatement(path) {
      const expression = path.node.expression;
      if (!t.isAssignmentExpression(expression, {operator: '='}) ||
          !t.isMemberExpression(expression.left) || !t.isIdentifier(expression.left.object) ||
          !objects.has(expression.left.object.name) ||
          !t.isObjectExpression(expression.right) || expression.right.properties.length) {
        return;
      }
      const key = memberName(expression.left);
      if (key === undefined) return;
      for (let p = path.parentPath; p && !p.isFunction(); p = p.parentPath) {
        if (p.isLoop()) return;
      }
      made.push({path, key, from: expression.left.object.name});
    },
  });
  return made;
}

// What made the record `key` that the scope object `name` holds: the scope
// object that makes it, or the `scope.C = {};` that does, followed through
// the objects that hand it on; undefined when nothing does. Two functions
// may make records of the same key (a function written twice).
function recordOwner(objects, name, key, seen = new Set()) {
  const object = objects.get(name);
  if (!object || seen.has(name)) return undefined;
  seen.add(name);
  const own = object.owned.get(key);
  if (own) return own;
  const passed = object.shape.passed.find((p) => p.key === key);
  return passed ? recordOwner(objects, passed.from, key, seen) : undefined;
}

// The uses of the scope objects as {member, record, name, owner} or null
// when any is of another shape.
function recordUses(objects) {
  const uses = [];
  for (const [name, object] of objects) {
    const binding = object.path.scope.getBinding(name);
    if (!binding || binding.path !== object.path || binding.constantViolations.length) {
      return null;
    }
    const keys = new Set([...object.owned.keys(), ...object.shape.passed.map((p) => p.key)]);
    for (const ref of binding.referencePaths) {
      const record = ref.parentPath;
      if (!record.isMemberExpression() || ref.key !== 'object') return null;
      const key = memberName(record.node);
      // Handed on in another scope object.
      const handedOn = record.parentPath.isObjectProperty() && record.key === 'value' &&
          objects.has(record.parentPath.parentPath.parent.id && record.parentPath.parentPath.parent.id.name) &&
          recordKey(record.parent) === key;
      // A record nothing makes is only ever handed on.
      const owner = recordOwner(objects, name, key);
      if (!keys.has(key) && !(handedOn && !owner)) return null;
      // Where a block's record is made.
      if (owner && owner.key === key && record.parentPath.parentPath === owner.path) continue;
      if (handedOn) continue;
      const member = record.parentPath;
      if (!member.isMemberExpression() || record.key !== 'object') return null;
      const variable = memberName(member.node);
      if (variable === undefined || !isSafeName(variable)) return null;
      if (member.parentPath.isUnaryExpression({operator: 'delete'})) return null;
      if (!owner) return null;
      // The variable must be seen from where it is used.
      const home = owner.path.getFunctionParent() || owner.path.findParent((p) => p.isProgram());
      if (!member.findParent((p) => p.node === home.node)) return null;
      uses.push({member, key, variable, owner});
    }
  }
  return uses;
}

// `function (...args) { var a, b; [a, b = 1] = args; ... }` becomes
// `function (a, b = 1) { ... }` when nothing else reads args.
function restoreParameters(fn) {
  const node = fn.node;
  if (node.params.length === 1 && t.isRestElement(node.params[0]) &&
      t.isIdentifier(node.params[0].argument)) {
    const unread = fn.scope.getBinding(node.params[0].argument.name);
    if (unread && !unread.referenced && !unread.constantViolations.length) {
      node.params = [];
      return true;
    }
  }
  if (node.params.length !== 1 || !t.isRestElement(node.params[0]) ||
      !t.isIdentifier(node.params[0].argument)) {
    return false;
  }
  const body = node.body.body;
  const declaration = body[0];
  const unpack = body[1];
  if (!t.isVariableDeclaration(declaration, {kind: 'var'}) ||
      declaration.declarations.some((d) => d.init || !t.isIdentifier(d.id)) ||
      !t.isExpressionStatement(unpack) || !t.isAssignmentExpression(unpack.expression, {operator: '='}) ||
      !t.isArrayPattern(unpack.expression.left) ||
      !t.isIdentifier(unpack.expression.right, {name: node.params[0].argument.name})) {
    return false;
  }
  const rest = fn.scope.getBinding(node.params[0].argument.name);
  if (!rest || rest.references !== 1 || rest.constantViolations.length) return false;
  const declared = new Set(declaration.declarations.map((d) => d.id.name));
  const params = [];
  const seen = new Set();
  for (const element of unpack.expression.left.elements) {
    const target = t.isAssignmentPattern(element) ? element.left : element;
    if (!t.isIdentifier(target) || !declared.has(target.name) || seen.has(target.name)) {
      return false;
    }
    if (t.isAssignmentPattern(element)) {
      // A default that reads a variable of the body would read another one
      // as a parameter's default.
      let reads = false;
      traverse(element.right, {
        noScope: true,
        Identifier(path) {
          if (declared.has(path.node.name) && !seen.has(path.node.name)) reads = true;
        },
      }, fn.scope, null, fn);
      if (reads || t.isFunction(element.right)) return false;
    }
    seen.add(target.name);
    params.push(element);
  }
  node.params = params;
  declaration.declarations = declaration.declarations.filter((d) => !seen.has(d.id.name));
  body.splice(declaration.declarations.length ? 1 : 0, declaration.declarations.length ? 1 : 2);
  return true;
}

// Whether a record of some scope object is read by a computed key, as
// `scope[key()].name`: then nothing changes yet, and the walk with scopes
// below is not worth its time. Names, not bindings, are compared: another
// variable of the same name read so only puts the work off.
function readByComputedKey(ast) {
  const names = new Set();
  // A name declared more than once may be another variable's where it is
  // read so: the walk with scopes tells.
  const declared = new Map();
  const declare = (id) => {
    if (t.isIdentifier(id)) declared.set(id.name, (declared.get(id.name) || 0) + 1);
  };
  walkNodes(ast, (node) => {
    if (t.isVariableDeclarator(node)) {
      declare(node.id);
      if (t.isIdentifier(node.id) && scopeObject(node.init)) names.add(node.id.name);
    } else if (t.isFunction(node)) {
      declare(node.id);
      for (const param of node.params) declare(t.isAssignmentPattern(param) ? param.left : param);
    }
  });
  for (const name of names) if (declared.get(name) > 1) names.delete(name);
  return names.size > 0 && someNode(ast, (node) =>
    t.isMemberExpression(node) && t.isIdentifier(node.object) &&
        names.has(node.object.name) && memberName(node) === undefined);
}

// Turns the records of every scope object back into variables; gives how
// many scope objects went.
export function unpackScopeRecords(ast) {
  if (readByComputedKey(ast)) return 0;
  freshScopes();
  const programPath = programPathOf(ast);
  const objects = findScopeObjects(programPath);
  // An object that hands on members of what is no scope object is the
  // program's own (`{text: token.text}`), and so is one that hands on what
  // such an object holds.
  for (let dropped = true; dropped;) {
    dropped = false;
    for (const [name, object] of objects) {
      if (object.shape.passed.some((passed) => !objects.has(passed.from))) {
        objects.delete(name);
        dropped = true;
      }
    }
  }
  if (!objects.size) return 0;
  for (const object of objects.values()) {
    object.owned = new Map();
    for (const key of object.shape.made) {
      if (object.owned.has(key)) return 0;
      object.owned.set(key, object);
    }
  }
  // Records of blocks, made as the block begins: `scope.C = {};`.
  const blockRecords = assignedRecords(programPath, objects);
  for (const made of blockRecords) {
    const object = objects.get(made.from);
    if (object.owned.has(made.key)) return 0;
    object.owned.set(made.key, made);
  }
  // A record handed on that nothing makes (what made it was dropped with
  // code that never ran) holds nothing: it is only handed on, or reading
  // it stops the change below.
  const uses = recordUses(objects);
  if (!uses) return 0;

  // One new name for each variable of each record, by what made the
  // record.
  const taken = allNames(programPath);
  const names = new Map();  // owner -> key and variable -> name
  const nameOf = (use) => names.get(use.owner).get(use.key + '\u0000' + use.variable);
  // The names each owner declares, in the order they came.
  const declared = (owner) => [...(names.get(owner) || new Map()).values()];
  for (const use of uses) {
    if (!names.has(use.owner)) names.set(use.owner, new Map());
    const id = use.key + '\u0000' + use.variable;
    if (!names.get(use.owner).has(id)) {
      let name = use.variable;
      if (taken.has(name)) name = programPath.scope.generateUid(name);
      taken.add(name);
      names.get(use.owner).set(id, name);
    }
  }
  const functions = new Set();
  for (const use of uses) {
    const name = nameOf(use);
    const replaced = t.identifier(name);
    const call = use.member.parentPath;
    if (call.isSequenceExpression() && call.node.expressions.length === 2 &&
        use.member.key === 1 && t.isNumericLiteral(call.node.expressions[0]) &&
        call.parentPath.isCallExpression() && call.key === 'callee') {
      call.replaceWith(replaced);
    } else {
      use.member.replaceWith(replaced);
    }
  }
  for (const owner of blockRecords) {
    const variables = declared(owner);
    if (variables.length) {
      owner.path.replaceWith(t.variableDeclaration('var',
          variables.map((name) => t.variableDeclarator(t.identifier(name)))));
    } else {
      owner.path.remove();
    }
  }
  for (const object of objects.values()) {
    const variables = declared(object);
    const declaration = object.path.parentPath;
    const statement = t.variableDeclaration('var',
        variables.map((name) => t.variableDeclarator(t.identifier(name))));
    if (declaration.node.declarations.length === 1) {
      if (variables.length) declaration.replaceWith(statement);
      else declaration.remove();
    } else {
      object.path.remove();
      if (variables.length) declaration.insertBefore(statement);
    }
    const home = declaration.parentPath.parentPath;
    if (home && home.isFunction()) functions.add(home);
  }
  freshScopes();
  treeChanged();
  traverse.cache.clear();
  programPath.scope.crawl();
  for (const fn of functions) {
    fn.scope.crawl();
    restoreParameters(fn);
  }
  treeChanged();
  return objects.size;
}
