// String decoders, found by what they do rather than by one obfuscator's
// names: a function that the code calls with literal arguments only, whose
// result comes from an array of strings (or one long encoded string) that it
// reaches directly, through a function that hands the array back, or through
// another decoder. Calls may go through aliases (`const a = _0x2b74;`).
//
// For each such function the pass takes the slice of the program it needs:
// its declaration, everything that declaration refers to, the statements
// that assign to those names and the statements that hand them to a call or
// change their members (the rotation loop of a string array). That slice
// runs in the sandbox (a fresh global, 2 s), with every distinct call made
// twice; a call whose arguments are literals and whose two results are the
// same string is replaced by that string. A call stays when an argument is
// not a literal, when it throws, or when its results differ. The slice is
// removed once nothing outside it refers to it any more.
//
// What makes a function a decoder rather than one that merely reads a list
// of words: its store is big, or something rotates it, or the function
// replaces itself or keeps a cache in its own members, or its results name
// members (`o[dec(12)]`). A function that calls another decoder waits until
// that one's strings are in place (it is then no decoder at all). A small
// function without a store may still hand out built-in objects by key
// (js-confuser's global concealing): its calls become the objects' names.
import {
  forgetReads, freshScopes, generate, literalValue, memberName, pathsUnder, pathsWhere, propertyKey,
  someNode, t, traverse, treeChanged, walkNodes,
} from './babel.js';
import { isEndlessLoop } from './confuser_locks.js';
import { readsElement } from './constant_arrays.js';

// A function called more often than this with literal arguments is worth a
// sandbox run even when fewer than half of its calls have literals.
const MANY_CALLS = 20;
// Characters of a string literal that count as an encoded store of strings.
const LONG_STORE = 40;
// Characters of source a slice may have when it is tried as a lookup of
// built-in objects.
const MAX_LOOKUP_SLICE = 20000;
// Rounds after the first in which a decoder whose slice could not run on
// its own, or failed when it ran, is sliced again.
const UNRUNNABLE_TRIES = 3;
// Built-in objects a lookup may hand out, by the names code reaches them by.
const BUILT_INS = [
  'globalThis', 'Object', 'Array', 'String', 'Number', 'Boolean', 'Symbol',
  'BigInt', 'Math', 'JSON', 'Date', 'RegExp', 'Error', 'TypeError',
  'RangeError', 'SyntaxError', 'ReferenceError', 'Promise', 'Map', 'Set',
  'WeakMap', 'WeakSet', 'Reflect', 'Proxy', 'Function', 'parseInt',
  'parseFloat', 'isNaN', 'isFinite', 'encodeURIComponent',
  'decodeURIComponent', 'encodeURI', 'decodeURI', 'escape', 'unescape',
  'ArrayBuffer', 'DataView', 'Uint8Array', 'Int8Array', 'Uint16Array',
  'Int16Array', 'Uint32Array', 'Int32Array', 'Float32Array', 'Float64Array',
  'Intl',
];
// What a host gives a script beside the language's own objects (a browser
// or Node.js): the sandbox has none of them, so a lookup run there finds a
// stand-in of its own under each name. The global object's own names stand
// for the global itself.
const HOST_GLOBALS = [
  'console', 'document', 'navigator', 'location', 'history', 'screen',
  'localStorage', 'sessionStorage', 'performance', 'crypto', 'fetch',
  'XMLHttpRequest', 'alert', 'atob', 'btoa', 'setTimeout', 'setInterval',
  'clearTimeout', 'clearInterval', 'setImmediate', 'queueMicrotask',
  'TextEncoder', 'TextDecoder', 'URL', 'require', 'module', 'process',
  'Buffer',
];
const GLOBAL_NAMES = ['window', 'self', 'global'];
// The host's objects that hold no behaviour a decoder calls.
const HOST_OBJECTS = [
  'console', 'document', 'navigator', 'location', 'history', 'screen',
  'localStorage', 'sessionStorage', 'performance',
];
// What the run of a slice calls the function that records the calls the
// slice's own statements make (see runRenamedCalls).
const RECORDER = '__brambleSliceCall';
// Strings in an array that make it a store in its own right.
const BIG_STORE = 20;

// The value of a literal argument, or `undefined` when it is none.
function literalArgument(path) {
  if (path.isStringLiteral() || path.isNumericLiteral() ||
      path.isBooleanLiteral()) {
    return {value: path.node.value};
  }
  if (path.isNullLiteral()) return {value: null};
  if (path.isUnaryExpression({operator: '-'}) &&
      t.isNumericLiteral(path.node.argument)) {
    return {value: -path.node.argument.value};
  }
  if (path.isMemberExpression()) return constantMember(path);
  if (path.isBinaryExpression() || path.isUnaryExpression() ||
      path.isTemplateLiteral()) {
    // Sums of numbers and the like; nothing that reads a name.
    let readsName = false;
    path.traverse({
      Identifier(inner) {
        if (inner.isReferencedIdentifier()) readsName = true;
      },
    });
    if (readsName) return undefined;
    const found = path.evaluate();
    if (found.confident && isPrimitive(found.value)) return {value: found.value};
  }
  return undefined;
}

// A member of an object of literals that nothing changes, read by its name:
// `f(keys.b, keys.c)` with `var keys = {b: 0x2b3, c: 'key'}` (how
// javascript-obfuscator hands a decoder its arguments when it transforms
// its calls). Its value as literalArgument gives it, or `undefined`.
function constantMember(path) {
  const object = path.get('object');
  const key = memberName(path.node);
  if (!object.isIdentifier() || key === undefined) return undefined;
  const binding = path.scope.getBinding(object.node.name);
  const members = binding && literalMembers(binding);
  return members && members.has(key) ? {value: members.get(key)} : undefined;
}

const literalMembersOf = new WeakMap();

// The members of a variable's object of literals, by name, where every use
// of the variable reads a member by its name; null otherwise.
function literalMembers(binding) {
  if (literalMembersOf.has(binding)) return literalMembersOf.get(binding);
  let members = null;
  const init = binding.path.isVariableDeclarator() && binding.path.node.init;
  if (t.isObjectExpression(init) && isConstant(binding) &&
      binding.referencePaths.every(readsMemberByName)) {
    members = new Map();
    for (const property of init.properties) {
      const name = t.isObjectProperty(property) ? propertyKey(property) : undefined;
      const value = name === undefined ? undefined : literalValue(property.value);
      if (!value || members.has(name)) {
        members = null;
        break;
      }
      members.set(name, value.value);
    }
  }
  literalMembersOf.set(binding, members);
  return members;
}

// `o.b` or `o['b']`, only read: not assigned, deleted, updated or called.
function readsMemberByName(reference) {
  const member = reference.parentPath;
  if (!member.isMemberExpression() || reference.key !== 'object' ||
      memberName(member.node) === undefined) {
    return false;
  }
  const outer = member.parentPath;
  return !(outer.isAssignmentExpression() && member.key === 'left') &&
      !outer.isUpdateExpression() && !outer.isUnaryExpression({operator: 'delete'}) &&
      !(outer.isCallExpression() && member.key === 'callee') &&
      !(outer.isForXStatement() && member.key === 'left');
}

function isPrimitive(value) {
  return value === null || ['string', 'number', 'boolean'].includes(typeof value);
}

// The function a name is bound to, following aliases (`var a = b;` with
// neither reassigned later). Null when it is not a function binding.
function functionBinding(scope, name) {
  let binding = scope.getBinding(name);
  for (let hops = 0; binding && hops < 8; hops += 1) {
    const path = binding.path;
    if (path.isFunctionDeclaration()) return binding;
    if (binding.kind === 'param') {
      // `function f(x, dec) { if (!dec) dec = function () {...}; ... }`, as
      // js-confuser writes the decoders each function keeps for itself.
      const assigned = binding.constantViolations;
      return assigned.length > 0 &&
          assigned.every((a) => a.isAssignmentExpression({operator: '='}) &&
                          t.isFunction(a.node.right))
          ? binding : null;
    }
    if (!path.isVariableDeclarator()) return null;
    if (!path.node.init && binding.constantViolations.length === 1) {
      // `var f; ... f = function () {...}` as some obfuscators write it.
      const assignment = binding.constantViolations[0];
      if (assignment.isAssignmentExpression({operator: '='}) &&
          t.isFunction(assignment.node.right)) {
        return binding;
      }
      return null;
    }
    const init = path.get('init');
    if (init.isFunctionExpression() || init.isArrowFunctionExpression()) {
      return binding;
    }
    if (!init.isIdentifier() || !isConstant(binding)) return null;
    binding = path.scope.getBinding(init.node.name);
  }
  return null;
}

function isConstant(binding) {
  return binding.constant ||
      (binding.constantViolations.length === 1 &&
       binding.constantViolations[0] === binding.path);
}

// The statement in a statement list that holds `path`.
function listStatement(path) {
  let statement = path.isStatement() ? path : path.getStatementParent();
  while (statement && !Array.isArray(statement.container)) {
    statement = statement.parentPath && statement.parentPath.getStatementParent();
  }
  return statement;
}

// The statement in the list of `scope`'s block that holds `path`.
export function statementInScope(path, scope) {
  let statement = listStatement(path);
  while (statement && statement.parentPath.scope !== scope &&
         !statement.parentPath.isProgram()) {
    const outer = listStatement(statement.parentPath);
    if (!outer) break;
    statement = outer;
  }
  return statement;
}

// The statement a slice takes for `path` (a binding's declarator, or
// what assigns it) when it stands inside a block of a function's body: a
// bare `var f;` and the one `f = function () {...}` that gives it its value
// (a decoder, as js-confuser declares it where it is first needed) are
// taken alone, since running them anywhere only makes the function. Any
// other statement is taken with the statement of the scope it stands in.
function sliceStatement(path, binding) {
  const statement = listStatement(path);
  if (statement && statement.parentPath.scope !== binding.scope && binding.kind === 'var') {
    if (path.isVariableDeclarator() && statement.isVariableDeclaration() &&
        statement.node.declarations.every((d) => !d.init && t.isIdentifier(d.id))) {
      return statement;
    }
    if (path.isAssignmentExpression({operator: '='}) && t.isIdentifier(path.node.left) &&
        t.isFunction(path.node.right) && statement.isExpressionStatement() &&
        statement.node.expression === path.node && binding.constantViolations.length === 1 &&
        !binding.path.node.init) {
      return statement;
    }
  }
  return statementInScope(path, binding.scope);
}

// The statement a slice takes for a reference that changes or hands on a
// binding (see changesOrHandsOn): the statement of the binding's scope that
// holds it; but a plain statement in the same block as the one that
// declares the binding (`set(f, 2);` beside `var f; f = function ...` in a
// branch) is taken alone, since it runs wherever the binding is made.
function handingStatement(reference, binding, declaring) {
  const near = listStatement(reference);
  if (near && near.isExpressionStatement() && near.container === declaring.container) return near;
  return statementInScope(reference, binding.scope);
}

function isInside(path, ancestor) {
  for (let p = path; p; p = p.parentPath) {
    if (p === ancestor || p.node === ancestor.node) return true;
  }
  return false;
}

// Everything a decoder needs to run: statements, in source order, with the
// bindings they read (parameters among them are declared empty in the
// sandbox) and what tells how much the functions in it look like decoders.
export class Slice {
  // `facts` may be shared by the slices made while the tree stays as it is:
  // what each statement refers to is then worked out once for them all.
  constructor(facts = new Map(), limit = Infinity) {
    this.facts = facts;
    // Characters of code past which the slice is given up (`overflow`).
    this.limit = limit;
    this.size = 0;
    this.overflow = false;
    this.statements = new Set();
    this.bindings = new Set();
    this.dependsOn = new Map();  // statement -> statements it reads
    this.mutators = new Map();   // statement -> statements it changes
    this.paramSetters = new Map();  // statement -> the parameter it sets
    this.hasStore = false;
    // What tells a decoder from a function that merely reads a list: a
    // store of many strings or one long encoded string, a rotation (a
    // statement that hands the store on or changes it), a function that
    // replaces itself or keeps a cache in its own members.
    this.bigStore = false;
    this.rotated = false;
    this.selfChanging = false;
  }

  addBinding(binding, from) {
    if (binding.kind === 'param') {
      if (this.bindings.has(binding)) return;
      this.bindings.add(binding);
      for (const violation of binding.constantViolations) {
        const changer = statementInScope(violation, binding.scope);
        if (!changer) continue;
        this.paramSetters.set(changer, binding);
        this.addStatement(changer);
        if (from) this.edge(from, changer);
      }
      return;
    }
    const statement = sliceStatement(binding.path, binding);
    if (!statement) return;
    if (from) this.edge(from, statement);
    if (this.bindings.has(binding)) return;
    this.addStatement(statement);
    this.addChanges(binding, statement);
  }

  // The statements elsewhere that assign to `binding` or change or hand on
  // its value (a rotation), and what they say of a decoder.
  addChanges(binding, statement) {
    if (this.bindings.has(binding)) return;
    this.bindings.add(binding);
    const isFunction = statement.isFunctionDeclaration() ||
        (binding.path.isVariableDeclarator() &&
         t.isFunction(binding.path.node.init));
    for (const violation of binding.constantViolations) {
      if (isInside(violation, statement)) {
        if (isFunction && violation !== binding.path) this.selfChanging = true;
        continue;
      }
      const changer = sliceStatement(violation, binding);
      if (!changer) continue;
      // A function declared again under the same name: the last one is the
      // function, from the start.
      if (changer.isFunctionDeclaration()) this.addStatement(changer);
      else this.addMutator(changer, statement);
    }
    for (const reference of binding.referencePaths) {
      if (!changesOrHandsOn(reference)) continue;
      if (isInside(reference, statement)) {
        if (isFunction && reference.parentPath.isMemberExpression()) {
          this.selfChanging = true;
        }
        continue;
      }
      const changer = handingStatement(reference, binding, statement);
      if (changer) {
        this.rotated = true;
        this.addMutator(changer, statement);
      }
    }
  }

  edge(from, to) {
    if (from === to) return;
    if (!this.dependsOn.has(from)) this.dependsOn.set(from, new Set());
    this.dependsOn.get(from).add(to);
  }

  addMutator(changer, target) {
    // A declared function changes nothing until it is called, and then as
    // part of whatever calls it.
    if (changer.isFunctionDeclaration() || changer.isClassDeclaration()) return;
    if (!this.mutators.has(changer)) this.mutators.set(changer, new Set());
    this.mutators.get(changer).add(target);
    this.addStatement(changer);
  }

  addStatement(statement) {
    if (this.statements.has(statement) || this.overflow) return;
    this.statements.add(statement);
    this.size += (statement.node.end ?? 0) - (statement.node.start ?? 0);
    if (this.size > this.limit) {
      this.overflow = true;
      return;
    }
    // Everything it declares, also what nothing in the slice reads
    // (`var stamp = '…', store = [stamp, …]`; `stamp = '…'` at the end);
    // but of a bare `var a, b, c;` (a program's variables declared at its
    // top, given their values later) only what the slice reads.
    const scope = statement.parentPath.scope;
    for (const name of declaredNames(statement)) {
      const declared = scope.getBinding(name);
      if (declared && declared.kind !== 'param' &&
          isInside(declared.path, statement) &&
          !(declared.path.isVariableDeclarator() && !declared.path.node.init)) {
        this.addChanges(declared, statement);
      }
    }
    const facts = statementFacts(statement, this.facts);
    if (facts.hasStore) this.hasStore = true;
    if (facts.bigStore) this.bigStore = true;
    for (const binding of facts.bindings) this.addBinding(binding, statement);
  }

  // The statements in source order, leaving out any inside another.
  ordered() {
    const all = [...this.statements];
    return all
        .filter((s) => !all.some((o) => o !== s && isInside(s, o)))
        .sort(treeOrder);
  }
}

// Which of two paths comes first in the tree (and so in the code): by the
// place of their branches where they part. Positions in the text will not
// do, since code that earlier passes built has none.
function treeOrder(a, b) {
  const chain = (path) => {
    const paths = [];
    for (let p = path; p; p = p.parentPath) paths.push(p);
    return paths.reverse();
  };
  const left = chain(a);
  const right = chain(b);
  let i = 0;
  while (i < left.length && i < right.length && left[i].node === right[i].node) i += 1;
  if (i >= left.length || i >= right.length) return left.length - right.length;
  const x = left[i];
  const y = right[i];
  if (x.listKey === y.listKey && x.parentKey === y.parentKey && typeof x.key === 'number') {
    return x.key - y.key;
  }
  const keys = t.VISITOR_KEYS[left[i - 1].node.type] || [];
  return keys.indexOf(x.parentKey) - keys.indexOf(y.parentKey);
}

// What a statement refers to from outside itself, in order, and whether it
// holds a store of strings; from `cache` when worked out before.
function statementFacts(statement, cache) {
  let facts = cache.get(statement.node);
  if (facts) return facts;
  facts = {bindings: [], hasStore: false, bigStore: false};
  const reads = pathsUnder(statement, (node, parent, grandparent) => {
    if (node.type === 'ArrayExpression') {
      const strings = node.elements.filter((e) => t.isStringLiteral(e));
      if (strings.length >= 2 && strings.length * 2 >= node.elements.length) {
        facts.hasStore = true;
        if (strings.length >= BIG_STORE) facts.bigStore = true;
      }
    } else if (node.type === 'StringLiteral') {
      const length = node.value.length;
      if (length >= LONG_STORE) facts.hasStore = true;
      if (length >= LONG_STORE * 5) facts.bigStore = true;
    }
    return node.type === 'Identifier' && t.isReferenced(node, parent, grandparent);
  });
  const seen = new Set();
  for (const path of reads) {
    const binding = path.scope.getBinding(path.node.name);
    if (!binding || seen.has(binding) || isInside(binding.path, statement)) continue;
    if (binding.kind === 'param' && isInside(binding.scope.path, statement)) continue;
    seen.add(binding);
    facts.bindings.push(binding);
  }
  cache.set(statement.node, facts);
  return facts;
}

// Methods that change the array (or map or set) they are called on.
const CHANGING_METHODS = new Set([
  'push', 'pop', 'shift', 'unshift', 'splice', 'reverse', 'sort', 'fill',
  'copyWithin', 'set', 'add', 'delete', 'clear',
]);

// The arrays of literals that code only reads by index, by binding: the
// array, or null for a binding that holds none.
const readOnlyArrays = new WeakMap();

function readOnlyArray(binding) {
  if (readOnlyArrays.has(binding)) return readOnlyArrays.get(binding);
  let array = null;
  const path = binding.path;
  if (path.isVariableDeclarator() && t.isIdentifier(path.node.id)) {
    if (path.node.init) {
      if (binding.constant) array = path.node.init;
    } else if (binding.constantViolations.length === 1 &&
               binding.constantViolations[0].isAssignmentExpression({operator: '='})) {
      array = binding.constantViolations[0].node.right;
    }
  }
  if (!t.isArrayExpression(array) || !binding.referencePaths.every(readsElement)) array = null;
  readOnlyArrays.set(binding, array);
  return array;
}

// The name a method is called by: `o.name`, `o['name']`, and `o[words[3]]`
// where `words` is an array of literals that nothing changes (js-confuser's
// repeated literals); null when it cannot be told.
function methodName(member) {
  const property = member.node.property;
  if (!member.node.computed) return t.isIdentifier(property) ? property.name : null;
  if (t.isStringLiteral(property)) return property.value;
  if (t.isMemberExpression(property) && t.isIdentifier(property.object) &&
      t.isNumericLiteral(property.property)) {
    const binding = member.scope.getBinding(property.object.name);
    const array = binding && readOnlyArray(binding);
    const element = array && array.elements[property.property.value];
    if (t.isStringLiteral(element)) return element.value;
  }
  return null;
}

// Whether a reference hands its value to a call, or changes or calls a
// member of it: what a string array's rotation does.
function changesOrHandsOn(reference) {
  const parent = reference.parentPath;
  if (parent.isCallExpression() && reference.listKey === 'arguments') return true;
  if (parent.isMemberExpression() && reference.key === 'object') {
    const outer = parent.parentPath;
    if (outer.isCallExpression() && parent.key === 'callee') {
      const name = methodName(parent);
      return name === null || CHANGING_METHODS.has(name);
    }
    if (outer.isAssignmentExpression() && parent.key === 'left') return true;
    if (outer.isUpdateExpression()) return true;
  }
  return false;
}

// A call of js-confuser's setter of a function's length, `set(f, 2)`:
// `function (fn, length = 1) { Object.defineProperty(fn, 'length', {...});
// return fn; }`, told by its shape (its strings may still be hidden). What
// it hands a function changes nothing the function gives back.
function setsLength(call) {
  const callee = call.node.callee;
  const binding = t.isIdentifier(callee) && call.scope.getBinding(callee.name);
  if (!binding) return false;
  let fn = null;
  if (binding.path.isFunctionDeclaration()) {
    fn = binding.path.node;
  } else if (binding.path.isVariableDeclarator()) {
    const assigned = binding.path.node.init ? [binding.path] : binding.constantViolations;
    if (assigned.length !== 1) return false;
    fn = assigned[0].isVariableDeclarator() ? assigned[0].node.init
        : assigned[0].isAssignmentExpression({operator: '='}) ? assigned[0].node.right : null;
  }
  if (!t.isFunction(fn) || fn.params.length !== 2 || !t.isIdentifier(fn.params[0]) ||
      !t.isAssignmentPattern(fn.params[1]) || !t.isNumericLiteral(fn.params[1].right) ||
      !t.isBlockStatement(fn.body) || !fn.body.body.length) {
    return false;
  }
  const first = fn.body.body[0];
  const define = t.isExpressionStatement(first) && first.expression;
  return t.isCallExpression(define) && define.arguments.length === 3 &&
      t.isIdentifier(define.arguments[0], {name: fn.params[0].name}) &&
      t.isObjectExpression(define.arguments[2]);
}

// The calls of every function that looks like a decoder, grouped by it.
function findCandidates(ast) {
  const groups = new Map();  // binding -> {binding, calls, other}
  const calls = pathsWhere(ast, (node) => node.type === 'CallExpression' &&
                                          node.callee.type === 'Identifier');
  for (const path of calls) addCall(groups, path);
  return [...groups.values()].filter(
      (g) => g.calls.length >= 1 &&
          (g.calls.length >= g.other || g.calls.length >= MANY_CALLS));
}

// Counts the call `path` for the function it calls, in `groups`: with its
// arguments where all are literals, else as another use.
function addCall(groups, path) {
  const binding = functionBinding(path.scope, path.node.callee.name);
  if (!binding) return;
  let group = groups.get(binding);
  if (!group) {
    group = {binding, calls: [], other: 0};
    groups.set(binding, group);
  }
  const args = [];
  for (const arg of path.get('arguments')) {
    const literal = literalArgument(arg);
    if (!literal) {
      group.other += 1;
      return;
    }
    args.push(literal.value);
  }
  if (args.length === 0 || args.length > 5) {
    group.other += 1;
    return;
  }
  group.calls.push({path, args});
}

// Runs the slice and the calls in the sandbox. Gives, for each distinct call,
// its string or null (`values`, by `keys`); and for each of the `inside`
// calls, which the slice's own statements make, the string it gave there
// every time, false when it gave something else or threw, or null when it
// was not made in the run (`seen`).
function runCalls(slice, groups, sandbox, inside = []) {
  // The slice's statements come from several scopes and run side by side:
  // a name declared twice is renamed while the slice is written out.
  const byName = new Map();
  for (const binding of slice.bindings) {
    const name = binding.identifier.name;
    if (!byName.has(name)) byName.set(name, []);
    byName.get(name).push(binding);
  }
  const twice = [...byName].filter(([, bindings]) => bindings.length > 1);
  const undo = twice.length ? renameInSlice(slice, twice) || renameEverywhere(twice) : () => {};
  try {
    return runRenamedCalls(slice, groups, sandbox, inside);
  } finally {
    undo();
  }
}

// Only the slice's statements are written out, so only there must the names
// differ: the nodes each binding knows as its own take its new name, where
// every variable in the slice that is one of those bindings is one of them.
// (Babel's own renaming walks the whole scope, the program for a top-level
// name, twice per name.) Gives how to put the names back, or null where the
// bindings' records miss a variable.
function renameInSlice(slice, twice) {
  const owner = new Map();
  let shared = false;
  const own = (node, binding) => {
    if (owner.has(node) && owner.get(node) !== binding) shared = true;
    owner.set(node, binding);
  };
  for (const [name, bindings] of twice) {
    for (const binding of bindings) {
      own(binding.identifier, binding);
      for (const ref of binding.referencePaths) own(ref.node, binding);
      // A function declared again sets the name; its parameters are its own.
      for (const violation of binding.constantViolations) {
        for (const id of violation.getOuterBindingIdentifiers(true)[name] || []) own(id, binding);
      }
    }
  }
  // Records of one variable worked out at two times.
  if (shared) return null;
  const names = new Set(twice.map(([name]) => name));
  // The scopes of each name renamed, by their nodes: a walk may meet
  // records worked out anew since the bindings were.
  const blocks = new Map(twice.map(([name, bindings]) =>
    [name, new Set(bindings.map((b) => b.scope.block))]));
  const linked = new Map(twice.map(([name, bindings]) =>
    [name, new Set(bindings.map(linkedFunction).filter(Boolean))]));
  const other = (node, parent) =>
    t.isIdentifier(node) && names.has(node.name) && !owner.has(node) &&
        !namesNoVariable(node, parent);
  // Such a name may be another variable, declared inside the slice's code:
  // only the statements where one stands are walked with scopes.
  const missed = (statement) => {
    const stands = someNode(statement.node,
                            (node, ancestors) => other(node, ancestors[ancestors.length - 1]));
    if (!stands) return false;
    let found = false;
    statement.traverse({
      Identifier(path) {
        if (!other(path.node, path.parent)) return;
        const binding = path.scope.getBinding(path.node.name);
        const name = path.node.name;
        if (!binding || blocks.get(name).has(binding.scope.block)) {
          found = true;
          path.stop();
          return;
        }
        const around = linked.get(name).size &&
            path.findParent((p) => linked.get(name).has(p.node));
        if (around && !shadows(binding, around.node)) {
          found = true;
          path.stop();
        }
      },
    });
    return found;
  };
  if (slice.ordered().some(missed)) return null;
  const renamed = [];
  for (const [name, bindings] of twice) {
    for (const binding of bindings.slice(1)) {
      const fresh = binding.scope.generateUid(name);
      for (const [node, of] of owner) {
        if (of !== binding) continue;
        node.name = fresh;
        renamed.push([node, name]);
      }
    }
  }
  return () => {
    for (const [node, name] of renamed) node.name = name;
  };
}

// A function declared in a block (not strict) also sets the variable of its
// name in the function around it, each time the block runs: there its name
// reads it too, where the scopes' records see another variable or none.
// That function's node (or the program's), for such a binding.
function linkedFunction(binding) {
  if (binding.kind !== 'hoisted' || !t.isBlockStatement(binding.scope.block)) return null;
  return (binding.scope.getFunctionParent() || binding.scope.getProgramParent()).block;
}

// Whether `binding` keeps a function declared in a block from setting its
// variable in the function around it (`around`): one of a scope inside that
// function is nearer (or, in a block around the declaration, stops it), and
// a parameter of the function itself stops it too.
function shadows(binding, around) {
  if (binding.scope.block === around) return binding.kind === 'param';
  return !!binding.scope.path.findParent((p) => p.node === around);
}

// A member's, key's or label's name, not a variable's.
function namesNoVariable(node, parent) {
  if (!parent) return false;
  if (t.isMemberExpression(parent) || t.isOptionalMemberExpression(parent)) {
    return parent.property === node && !parent.computed;
  }
  if (t.isObjectProperty(parent) || t.isObjectMethod(parent) || t.isClassMethod(parent) ||
      t.isClassProperty(parent)) {
    return parent.key === node && !parent.computed;
  }
  return t.isLabeledStatement(parent) || t.isBreakStatement(parent) ||
      t.isContinueStatement(parent);
}

// Babel's own renaming, of every node of each scope whose binding it is.
function renameEverywhere(twice) {
  const renamed = [];
  for (const [name, bindings] of twice) {
    for (const binding of bindings.slice(1)) {
      const fresh = binding.scope.generateUid(name);
      binding.scope.rename(name, fresh);
      renamed.push([binding, name, fresh]);
    }
  }
  return () => {
    for (const [binding, name, fresh] of renamed.reverse()) binding.scope.rename(fresh, name);
  };
}

function runRenamedCalls(slice, groups, sandbox, inside) {
  const keys = new Map();
  const calls = [];
  const add = (group, call) => {
    const key = JSON.stringify(
        [group.binding.identifier.name, call.args, group.globalsOnly || group.objectsOnly ? 1 : 0]);
    call.key = key;
    if (keys.has(key)) return;
    keys.set(key, calls.length);
    calls.push(key);
  };
  for (const group of groups) {
    for (const call of group.calls) add(group, call);
  }
  for (const {group, call} of inside) add(group, call);
  const params = [...slice.bindings].filter((b) => b.kind === 'param');
  // Lookups of objects run alone (see decodeStringCalls), among stand-ins
  // for the host's objects; those asked again among strings of their own
  // (see runHostLookups) among stand-ins for its plain objects alone, which
  // no decoder of strings calls (a TextDecoder that does nothing would
  // spoil one).
  const lookups = groups[0].globalsOnly;
  const hostNames = !lookups ? [] : groups[0].hostObjectsOnly ? HOST_OBJECTS : HOST_GLOBALS;
  const statements = runOrder(slice.ordered());
  const standIns = lookups
      ? '(function (g) {\n' +
        (groups[0].hostObjectsOnly ? '' :
         '  ' + JSON.stringify(GLOBAL_NAMES) + '.forEach(function (n) {\n' +
         '    if (!(n in g)) g[n] = g;\n' +
         '  });\n') +
        '  ' + JSON.stringify(hostNames) + '.forEach(function (n) {\n' +
        '    if (!(n in g)) g[n] = function () {};\n' +
        '  });\n' +
        '})(globalThis);\n'
      : '';
  // The calls made inside the slice tell the recorder what they give.
  const restore = inside.map(({call}, i) => {
    const {container, key, node} = call.path;
    if (!node || !container || container[key] !== node) return () => {};
    container[key] = t.callExpression(t.identifier(RECORDER),
                                      [t.numericLiteral(i), t.arrowFunctionExpression([], node)]);
    return () => {
      container[key] = node;
    };
  });
  restore.push(...statements.map((s) => failInsteadOfLooping(s.node)));
  let code;
  try {
    code = statements.map((s) => generate(s.node, true)).join('\n');
  } finally {
    for (const undo of restore.reverse()) undo();
  }
  const recorder = inside.length
      ? 'var ' + RECORDER + 'Seen = [];\n' +
        'function ' + RECORDER + '(i, call) {\n' +
        '  var seen = ' + RECORDER + 'Seen, v;\n' +
        '  try {\n' +
        '    v = call();\n' +
        '  } catch (e) {\n' +
        '    seen[i] = false;\n' +
        '    throw e;\n' +
        '  }\n' +
        // A built-in object is recorded by its name, kept apart from the
        // strings by the array it stands in.
        '  var got = typeof v === "string" ? v : false;\n' +
        '  if (v && (typeof v === "object" || typeof v === "function")) {\n' +
        '    var names = ' + JSON.stringify(BUILT_INS) + ';\n' +
        '    for (var n = 0; n < names.length; n++) {\n' +
        '      if (globalThis[names[n]] === v) got = [names[n]];\n' +
        '    }\n' +
        '  }\n' +
        '  if (!(i in seen)) seen[i] = got;\n' +
        '  else if (String(seen[i]) !== String(got) || typeof seen[i] !== typeof got) ' +
        'seen[i] = false;\n' +
        '  return v;\n' +
        '}\n'
      : '';
  const setup = recorder + standIns +
      params.map((b) => 'var ' + b.identifier.name + ';').join('\n') + '\n' + code;
  const probe =
      '\n;(function (calls) {\n' +
      '  var out = [], g = globalThis;\n' +
      (lookups ? byStandIn(memberNames(statements)) : '') +
      '  for (var i = 0; i < calls.length; i++) {\n' +
      '    try {\n' +
      '      var call = JSON.parse(calls[i]);\n' +
      '      var f = eval(call[0]);\n' +
      '      var first = f.apply(this, call[1]);\n' +
      '      var second = f.apply(this, call[1]);\n' +
      '      if (first !== second) out.push(null);\n' +
      '      else if (typeof first === "string" && !call[2]) out.push(first);\n' +
      (lookups ? '      else if (first === undefined || first === g) out.push(byStandIn(f, call[1]));\n'
               : '') +
      '      else if (first && (typeof first === "object" || typeof first === "function")) {\n' +
      '        var names = ' + JSON.stringify(BUILT_INS.concat(hostNames)) + ', found = null;\n' +
      '        for (var n = 0; n < names.length && !found; n++) {\n' +
      '          if (g[names[n]] === first) found = {builtIn: names[n]};\n' +
      '        }\n' +
      '        out.push(found);\n' +
      '      } else out.push(null);\n' +
      '    } catch (e) {\n' +
      '      out.push(null);\n' +
      '    }\n' +
      '  }\n' +
      '  return ' + (inside.length ? '{values: out, seen: ' + RECORDER + 'Seen}' : 'out') + ';\n' +
      '})(' + JSON.stringify(calls) + ');';
  const got = sandbox(setup + probe);
  const values = inside.length ? got && got.values : got;
  if (!Array.isArray(values)) return null;
  const seen = inside.length && Array.isArray(got.seen) ? got.seen : [];
  return {keys, values, seen};
}

// The statements of the slice that run, in the order they run: the
// program's, but for a function given to a variable once (`var f; ... f =
// function () {...};`), which goes first. Statements drawn out of a
// function's body run with the rest, and may call such a function that the
// program gives its value further on, before the function they came from
// is ever called. The calls of js-confuser's setter of functions' lengths
// (made where each function is declared) are in the slice to go with the
// functions they hand on, and need not run.
function runOrder(statements) {
  const run = statements.filter((s) => !(s.isExpressionStatement() &&
                                        s.get('expression').isCallExpression() &&
                                        setsLength(s.get('expression'))));
  const first = new Set(run.filter(givesFunctionOnce));
  return first.size ? [...first, ...run.filter((s) => !first.has(s))] : run;
}

function givesFunctionOnce(statement) {
  const expression = statement.node.expression;
  if (!statement.isExpressionStatement() ||
      !t.isAssignmentExpression(expression, {operator: '='}) ||
      !t.isIdentifier(expression.left) || !t.isFunction(expression.right)) {
    return false;
  }
  const binding = statement.scope.getBinding(expression.left.name);
  return !!binding && binding.path.isVariableDeclarator() && !binding.path.node.init &&
      binding.constantViolations.length === 1;
}

// Names no stand-in takes while a lookup runs (see byStandIn): a decoder of
// strings in the same slice may take a TextEncoder or a TextDecoder that
// does nothing for a real one.
const NOT_STOOD_IN = ['TextEncoder', 'TextDecoder'];

// The names a lookup of objects may read off the global object, besides
// the language's own: every member the slice reads by name, and the global
// object's own names.
function memberNames(statements) {
  const names = new Set([...GLOBAL_NAMES, 'globalThis']);
  for (const statement of statements) {
    walkNodes(statement.node, (node) => {
      if (!t.isMemberExpression(node) || !t.isIdentifier(node.object)) return;
      const name = node.computed ? t.isStringLiteral(node.property) && node.property.value
                                 : node.property.name;
      if (name && t.isValidIdentifier(name)) names.add(name);
    });
  }
  return [...names];
}

// The probe's `byStandIn(f, args)`: what the global name is that a lookup
// read, when it gave nothing or the global object itself. The global object
// answers to several names (window, self, global, globalThis), and the
// host's own names are missing here: each name the global object lacks or
// that stands for it gets a stand-in of its own while `f` runs again, and
// the stand-in it gives names what it read ({builtIn, standIn: true}). The
// global object itself, still, came from no name: it is `globalThis`. The
// names are those given (`names`) and the strings that the slice's own
// calls gave in the run (a member named by a hidden string).
function byStandIn(names) {
  return '  var standInNames = ' + JSON.stringify(names) + ';\n' +
      '  var notStoodIn = ' + JSON.stringify(NOT_STOOD_IN) + ';\n' +
      '  if (typeof ' + RECORDER + 'Seen !== "undefined") {\n' +
      '    ' + RECORDER + 'Seen.forEach(function (v) {\n' +
      '      if (typeof v === "string" && /^[A-Za-z_$][\\w$]*$/.test(v)) standInNames.push(v);\n' +
      '    });\n' +
      '  }\n' +
      '  function byStandIn(f, args) {\n' +
      '    var saved = [], made = [], found = null;\n' +
      '    try {\n' +
      '      for (var i = 0; i < standInNames.length; i++) {\n' +
      '        var n = standInNames[i];\n' +
      '        if ((n in g && g[n] !== g) || notStoodIn.indexOf(n) >= 0) continue;\n' +
      '        saved.push([n, Object.getOwnPropertyDescriptor(g, n)]);\n' +
      '        made.push({});\n' +
      '        g[n] = made[made.length - 1];\n' +
      '      }\n' +
      '      var value = f.apply(this, args);\n' +
      '      var at = made.indexOf(value);\n' +
      '      if (at >= 0) found = {builtIn: saved[at][0], standIn: true};\n' +
      '      else if (value === g) found = {builtIn: "globalThis"};\n' +
      '    } finally {\n' +
      '      for (var j = saved.length - 1; j >= 0; j--) {\n' +
      '        if (saved[j][1]) Object.defineProperty(g, saved[j][0], saved[j][1]);\n' +
      '        else delete g[saved[j][0]];\n' +
      '      }\n' +
      '    }\n' +
      '    return found;\n' +
      '  }\n';
}

// A lock's countermeasure (`if (hashOf(f) !== 4564938236685064) while
// (true) {}`) loops forever where the slice's code is not the code the lock
// hashed: in the run, the call that reaches it throws at once instead of
// stopping the whole run at its time limit. Gives what puts the loops back.
function failInsteadOfLooping(root) {
  const changed = [];
  const replace = (holder, key) => {
    const node = holder[key];
    if (!node || !isEndlessLoop(node)) return;
    changed.push({holder, key, node});
    holder[key] = t.throwStatement(t.stringLiteral('endless loop'));
  };
  walkNodes(root, (node) => {
    if (t.isBlockStatement(node) || t.isProgram(node)) {
      node.body.forEach((_, i) => replace(node.body, i));
    } else if (t.isSwitchCase(node)) {
      node.consequent.forEach((_, i) => replace(node.consequent, i));
    } else if (t.isIfStatement(node)) {
      replace(node, 'consequent');
      replace(node, 'alternate');
    }
  });
  return () => {
    for (const {holder, key, node} of changed.reverse()) holder[key] = node;
  };
}

// What the run gave for a call (see runCalls).
function resultOf(results, call) {
  return results.values[results.keys.get(call.key)];
}

// Replaces the calls that the slice's statements make, where the statement
// stays in the program and the call gives what it gives once the slice has
// run, and gave that whenever the run made it (made at least once); gives
// how many it replaced.
function replaceInsideCalls(inside, results, reads) {
  let replaced = 0;
  inside.forEach(({call, home}, i) => {
    const value = resultOf(results, call);
    const seen = results.seen[i];
    if (home.removed || !home.node || !call.path.node) return;
    if (typeof value === 'string' && seen === value) {
      replaceCall(call.path, t.stringLiteral(value), reads);
      replaced += 1;
    } else if (value && BUILT_INS.includes(value.builtIn) && Array.isArray(seen) &&
               seen[0] === value.builtIn && !call.path.scope.hasBinding(value.builtIn, true)) {
      // A built-in object, the same in the run and after it.
      replaceCall(call.path, t.identifier(value.builtIn), reads);
      replaced += 1;
    }
  });
  return replaced;
}

// Replaces a call whose arguments are literals, or members of objects of
// literals, by `node`; `reads` collects, by binding, the names the call
// read, which the bindings' records lose (see forgetReads): a string or a
// built-in's name in its place reads nothing of the program's.
function replaceCall(path, node, reads) {
  walkNodes(path.node, (inner, ancestors) => {
    if (!t.isIdentifier(inner)) return;
    const parent = ancestors[ancestors.length - 1];
    if (parent && !t.isReferenced(inner, parent, ancestors[ancestors.length - 2])) return;
    const binding = path.scope.getBinding(inner.name);
    if (!binding) return;
    if (!reads.has(binding)) reads.set(binding, new Set());
    reads.get(binding).add(inner);
  });
  path.replaceWith(node);
}

// Replaces the calls whose strings came back; gives how many it replaced.
function replaceCalls(groups, results, reads) {
  let replaced = 0;
  for (const group of groups) {
    for (const call of group.calls) {
      const value = resultOf(results, call);
      if (!call.path.node) continue;
      if (typeof value === 'string') {
        replaceCall(call.path, t.stringLiteral(value), reads);
        replaced += 1;
      } else if (value && (BUILT_INS.includes(value.builtIn) ||
                           (group.globalsOnly &&
                            (HOST_GLOBALS.includes(value.builtIn) ||
                             (value.standIn && t.isValidIdentifier(value.builtIn))))) &&
                 !call.path.scope.hasBinding(value.builtIn, true)) {
        replaceCall(call.path, t.identifier(value.builtIn), reads);
        replaced += 1;
      }
    }
  }
  return replaced;
}

// The decoders found, with what only they used, once nothing calls them
// any more (a lock that a later pass took out was the last code to), and
// functions inside functions that nothing calls and that read what the
// decoders read (js-confuser's decoder in a function whose strings were all
// somewhere else): gives how many statements went.
export function removeSpentDecoders(ast, context) {
  if (!context.decoders || !context.decoders.size) return 0;
  refreshScopes(ast);
  const slice = new Slice();
  const uncalled = [];
  traverse(ast, {
    'FunctionDeclaration|VariableDeclarator'(path) {
      const id = path.node.id;
      if (!t.isIdentifier(id)) return;
      const binding = path.scope.getBinding(id.name);
      if (!binding || binding.path !== path) return;
      if (context.decoders.has(path.node)) {
        slice.addBinding(binding, null);
      } else if (path.isFunctionDeclaration() && !binding.referenced &&
                 !binding.constantViolations.length && !path.parentPath.isProgram()) {
        // Inside a function, where nothing else can call it: one at the
        // top may be a page's handler, called from its HTML.
        uncalled.push({path, binding});
      }
    },
  });
  // What a decoder's run took in: its store, its helpers.
  const ran = (used) => !!used && (slice.bindings.has(used) ||
      context.sliceNodes.has(used.path.node) ||
      (used.path.parentPath && context.sliceNodes.has(used.path.parentPath.node)));
  for (const {path, binding} of uncalled) {
    let reads = false;
    path.traverse({
      ReferencedIdentifier(inner) {
        if (ran(inner.scope.getBinding(inner.node.name))) {
          reads = true;
          inner.stop();
        }
      },
    });
    if (reads) slice.addBinding(binding, null);
  }
  if (!slice.statements.size) return 0;
  const removed = removeUnused(slice);
  if (removed) treeChanged();
  return removed;
}

// Bindings and references anew after changes, on the same paths.
function refreshScopes(ast) {
  traverse(ast, {Program(path) { path.scope.crawl(); path.stop(); }});
}

// The names a statement declares in its own scope.
function declaredNames(statement) {
  const node = statement.node;
  if (t.isFunctionDeclaration(node) || t.isClassDeclaration(node)) {
    return node.id ? [node.id.name] : [];
  }
  if (t.isVariableDeclaration(node)) {
    return Object.keys(t.getBindingIdentifiers(node));
  }
  return [];
}

// Removes the statements of the slice that nothing outside it needs; the
// scopes must be fresh.
function removeUnused(slice) {
  const statements = slice.ordered();
  const kept = new Set();
  const insideSlice = (ref) => statements.some((s) => isInside(ref, s));
  for (const statement of statements) {
    const scope = statement.parentPath.scope;
    for (const name of declaredNames(statement)) {
      const binding = scope.getBinding(name);
      if (binding && binding.referencePaths.some((ref) => !insideSlice(ref))) {
        kept.add(statement);
      }
    }
    const param = slice.paramSetters.get(statement);
    if (param) {
      const fresh = scope.getBinding(param.identifier.name);
      if (!fresh || fresh.referencePaths.some((ref) => !insideSlice(ref))) {
        kept.add(statement);
      }
    } else if ((!statement.isFunctionDeclaration() &&
                !statement.isVariableDeclaration() &&
                !slice.mutators.has(statement)) ||
               leavesItsFunction(statement)) {
      // Not ours to judge; nor is a statement that returns from its
      // function, whatever it also sets (`return x = [...], main()`).
      kept.add(statement);
    }
  }
  let grew = true;
  while (grew) {
    grew = false;
    for (const statement of statements) {
      if (kept.has(statement)) {
        for (const dep of slice.dependsOn.get(statement) || []) {
          if (!kept.has(dep)) {
            kept.add(dep);
            grew = true;
          }
        }
      } else {
        const targets = slice.mutators.get(statement);
        if (targets && [...targets].some((target) => kept.has(target))) {
          kept.add(statement);
          grew = true;
        }
      }
    }
  }
  const going = statements.filter((statement) => !kept.has(statement) && statement.node);
  const declared = forgetStatements(going);
  for (const statement of going) statement.remove();
  if (!declared) {
    treeChanged();
  } else {
    // Babel's removal misses a function's own name where the function
    // declares that name again inside (a parameter of the same name).
    for (const binding of declared) {
      const name = binding.identifier.name;
      if (binding.scope.getOwnBinding(name) === binding) binding.scope.removeOwnBinding(name);
    }
  }
  return going.length;
}

// Takes `statements`, about to go, out of the records of the bindings that
// outlive them: what they read or set is forgotten as it is where calls
// give way to strings (see forgetReads). Gives the bindings they declare,
// which their removal takes away; or null where their going would change a
// binding beyond that (a name they declare is declared again elsewhere).
function forgetStatements(statements) {
  const nodes = new Set();
  const bindings = new Set();
  for (const statement of statements) {
    const scope = statement.parentPath.scope;
    const names = new Set();
    walkNodes(statement.node, (node) => {
      nodes.add(node);
      if (t.isIdentifier(node)) names.add(node.name);
    });
    for (const name of names) {
      const binding = scope.getBinding(name);
      if (binding) bindings.add(binding);
    }
  }
  const declared = [];
  const inside = (path) => nodes.has(path.node);
  for (const binding of bindings) {
    if (nodes.has(binding.identifier)) {
      declared.push(binding);
      if (!binding.referencePaths.every(inside) ||
          binding.constantViolations.some((p) => !inside(p) && !p.isAssignmentExpression() &&
                                                 !p.isUpdateExpression())) {
        return null;
      }
      continue;
    }
    const violations = binding.constantViolations.filter((p) => !inside(p));
    if (violations.length !== binding.constantViolations.length) {
      binding.constantViolations = violations;
      if (!violations.length) binding.constant = true;
    }
    const reads = binding.referencePaths.filter(inside).map((p) => p.node);
    if (reads.length) forgetReads(new Map([[binding, new Set(reads)]]));
  }
  return declared;
}

// Aliases of decoders (`const a = _0x2b74;`) that nothing reads any more;
// the scopes must be fresh, and stay so. An alias of an alias (`var e = d;`
// in each function, `var d = _0x2b74;` at the top) goes once the last one
// that read it has gone.
function removeDeadAliases(ast, names) {
  const aliases = [];
  const declarators = pathsWhere(ast, (node) => node.type === 'VariableDeclarator' &&
      t.isIdentifier(node.id) && t.isIdentifier(node.init) && names.has(node.init.name));
  for (const path of declarators) {
    const binding = path.scope.getBinding(path.node.id.name);
    if (!binding || !isConstant(binding)) continue;
    aliases.push({path, binding, source: path.scope.getBinding(path.node.init.name)});
  }
  let removed = 0;
  for (let progress = true; progress;) {
    progress = false;
    for (const alias of aliases) {
      if (alias.removed || alias.binding.referenced) continue;
      // Removing it takes its binding away; what it read is forgotten here.
      if (alias.source) forgetReads(new Map([[alias.source, new Set([alias.path.node.init])]]));
      alias.path.remove();
      alias.removed = true;
      removed += 1;
      progress = true;
    }
  }
  return removed;
}

// Names of the decoders found and of their aliases, for counting what stays:
// {names, given}, `given` when some variable is given one of them.
function aliasNames(ast, decoderNames) {
  const names = new Set(decoderNames);
  let given = false;
  if (!names.size) return {names, given};
  walkNodes(ast, (node) => {
    if (node.type === 'VariableDeclarator' && t.isIdentifier(node.id) &&
        t.isIdentifier(node.init) && names.has(node.init.name)) {
      names.add(node.id.name);
      given = true;
    }
  });
  return {names, given};
}

// A slice that takes in most of a big program is the program itself, and
// running it would be running the program: no decoder's. (Code whose every
// function is tied to every other, as control-flow flattening leaves it,
// gives such slices for every function called with literals.)
const SMALL_PROGRAM = 64 * 1024;

function sliceLimit(ast) {
  const size = (ast.end ?? 0) - (ast.start ?? 0);
  return size > SMALL_PROGRAM ? Math.max(SMALL_PROGRAM, size * 0.75) : Infinity;
}

// Whether a candidate's calls and slice make it a decoder; its slice when
// they do. A function that was a decoder before (`known`) stays one for the
// calls that came since, though what its slice holds may have changed.
function decoderSlice(group, facts, limit, known) {
  const slice = new Slice(facts, limit);
  slice.addBinding(group.binding, null);
  if (slice.overflow) return null;
  // A module's imports and exports cannot run as a script of their own:
  // what needs them is no decoder the sandbox can run.
  for (const statement of slice.statements) {
    if (statement.isImportDeclaration() || statement.isExportDeclaration()) return null;
  }
  group.globalsOnly = false;
  if (!slice.hasStore) {
    // No strings to hand out; it may still hand out built-in objects by
    // key (js-confuser's global concealing). Small slices only.
    let size = 0;
    for (const statement of slice.statements) size += statement.node.end - statement.node.start;
    // Where the text was, before passes took much of it away (code that
    // never ran, machines put in order): what is there now.
    if (size > MAX_LOOKUP_SLICE && !known) {
      size = 0;
      for (const statement of slice.statements) size += generate(statement.node, true).length;
    }
    if (size > MAX_LOOKUP_SLICE && !known) return null;
    group.globalsOnly = true;
    return slice;
  }
  const asMember = group.calls.some((call) =>
      call.path.parentPath.isMemberExpression() && call.path.key === 'property');
  const enoughCalls = group.calls.length >= 2 || slice.bigStore;
  if (known || slice.rotated || slice.selfChanging || slice.bigStore ||
      (asMember && enoughCalls)) {
    return slice;
  }
  return null;
}

// The names a slice declares, each with the node that declares it, for
// telling whether two slices may share a run.
function sliceNames(slice) {
  return new Map([...slice.bindings].map((b) => [b.identifier.name, b.identifier]));
}

// How many candidates share their name with another one.
function sharingNames(candidates) {
  const counts = new Map();
  for (const group of candidates) {
    const name = group.binding.identifier.name;
    counts.set(name, (counts.get(name) || 0) + 1);
  }
  return candidates.filter((group) => counts.get(group.binding.identifier.name) > 1).length;
}

// Past this many candidates that share names, slices that declare the same
// names run side by side.
const CROWDED = 8;

// Candidates whose own code calls another candidate with literals: a
// function that uses a decoder is itself no decoder once that decoder's
// strings are in place, so it waits until they are, or until that one has
// been tried (see decodeStringCalls). Its code is where it is declared, or
// where it is given its function (`var f; ... f = function ...`). Gives,
// for each that waits, the candidates it calls.
function dependentCandidates(candidates) {
  const waiting = new Map();
  for (const group of candidates) {
    const own = [group.binding.path, ...group.binding.constantViolations];
    const called = candidates.filter((other) => other !== group &&
        other.calls.some((call) => own.some((path) => isInside(call.path, path))));
    if (called.length) waiting.set(group, called);
  }
  return waiting;
}

// Whether a statement holds a `return`, or a `break` or `continue` of a loop
// or label around it, outside the functions it holds.
function leavesItsFunction(statement) {
  if (statement.isFunctionDeclaration() || statement.isClassDeclaration()) {
    return false;
  }
  if (statement.isReturnStatement() || statement.isBreakStatement() ||
      statement.isContinueStatement()) {
    return true;
  }
  let leaves = false;
  walkNodes(statement.node, (node, ancestors) => {
    if (leaves || t.isFunction(node)) return false;
    if (t.isReturnStatement(node)) {
      leaves = true;
    } else if (t.isBreakStatement(node) || t.isContinueStatement(node)) {
      // One that stays inside the statement is fine.
      const label = node.label && node.label.name;
      leaves = !ancestors.some((outer) =>
          label ? t.isLabeledStatement(outer) && outer.label.name === label
                : t.isLoop(outer) || (t.isSwitchStatement(outer) && t.isBreakStatement(node)));
    }
    return !leaves;
  });
  return leaves;
}

// A function that handed out built-in objects by key and no string, among
// strings of its own (js-confuser's global concealing beside its string
// concealing), may hand out the host's objects too (console, document):
// the calls that gave nothing run again, among stand-ins for them. Gives
// how many calls it replaced. A lookup that names members by hidden
// strings may give more once they are plain: `context.lookupsLeft` keeps
// those whose calls are left, with how many such members they read.
function runHostLookups(slice, groups, results, context, inside, reads) {
  const valueOf = (call) => resultOf(results, call);
  const lookups = [];
  for (const group of groups) {
    if (group.globalsOnly || group.calls.some((call) => typeof valueOf(call) === 'string') ||
        (!group.knownLookup && !group.calls.some((call) => valueOf(call) && valueOf(call).builtIn))) {
      continue;
    }
    const calls = group.calls.filter((call) => call.path.node && valueOf(call) == null);
    if (calls.length) lookups.push({...group, calls, globalsOnly: true, hostObjectsOnly: true});
  }
  if (!lookups.length) return 0;
  let again = null;
  try {
    again = runCalls(slice, lookups, context.sandbox, inside);
  } catch (e) {
    return 0;
  }
  if (!again) return 0;
  const replaced = replaceCalls(lookups, again, reads);
  const statements = slice.ordered().map((s) => s.node);
  const hidden = hiddenMembers(statements);
  for (const group of lookups) {
    if (hidden && group.calls.some((call) => call.path.node && resultOf(again, call) == null)) {
      context.lookupsLeft.set(group.binding.path.node, {statements, hidden});
    }
  }
  return replaced;
}

// How many members `nodes` read by a key that is no literal.
function hiddenMembers(nodes) {
  let count = 0;
  for (const node of nodes) {
    walkNodes(node, (n) => {
      if (t.isMemberExpression(n) && n.computed && !t.isLiteral(n.property)) count += 1;
    });
  }
  return count;
}

// Whether a lookup whose calls were left (see runHostLookups) reads fewer
// members by hidden keys now: then it runs again.
function lookupReadable(context, group) {
  const node = group.binding.path.node;
  const left = context.lookupsLeft.get(node);
  if (!left || hiddenMembers(left.statements) >= left.hidden) return false;
  context.lookupsLeft.delete(node);
  return true;
}

// Runs one batch of decoders whose slices declare no name twice; replaces
// their calls and removes what is no longer needed. Gives the number of
// calls replaced, or -1 when the run failed.
function runBatch(ast, groups, context, facts) {
  const slice = new Slice(facts);
  for (const group of groups) slice.addBinding(group.binding, null);
  // Calls inside the slice are its own workings (the rotation's checks, a
  // decoder calling itself), and stay with it in the run; but the run
  // records what each gives there (`inside`). Where the statement stays in
  // the program, a call that gives after the run what it gave whenever the
  // run made it becomes its string too: at any time the program makes it,
  // it gives that. (A call the run never made stays.)
  const statements = slice.ordered();
  // A statement taken out of a function's body may return or break out of
  // it: such a slice cannot run on its own.
  if (statements.some(leavesItsFunction)) return -1;
  const inside = [];
  for (const group of groups) {
    group.calls = group.calls.filter((call) => {
      const home = statements.find((s) => isInside(call.path, s));
      if (!home) return true;
      inside.push({group, call, home});
      return false;
    });
  }
  let results = null;
  try {
    results = runCalls(slice, groups, context.sandbox, inside);
  } catch (e) {
    // A lookup of objects by key was a guess (js-confuser's dispatcher has
    // that shape too, and needs what only the program hands it): one that
    // fails is no decoder that failed. A shared run that fails is tried
    // again in parts (see decodeStringCalls): only a function on its own
    // fails for good.
    if (!groups[0].globalsOnly && groups.length === 1) {
      const node = groups[0].binding.path.node;
      context.failedRuns.set(node, String(e && e.message || e));
      // What it drew in may be plain once the passes after this have run
      // (a wrapper's offset read off an object that a statement with other
      // work declares): it is tried again in the next rounds.
      context.unrunnable.set(node, context.unrunnable.get(node) || 0);
    }
  }
  if (!results) {
    // A shared run is tried again function by function; one on its own
    // that fails leaves a decoder whose calls stay.
    if (groups.length === 1) markUnrun(context, groups[0], slice);
    return -1;
  }
  const reads = new Map();
  let count = replaceCalls(groups, results, reads);
  // A function none of whose calls gave a string is no decoder after all
  // (some obfuscators hand out pieces of arrays the same way).
  for (const group of groups) {
    group.gaveNothing = !group.calls.some((call) => resultOf(results, call));
    if (group.gaveNothing) {
      context.nonDecoders.add(group.binding.path.node);
    } else {
      context.decoderNames.add(group.binding.identifier.name);
      context.decoders.add(group.binding.path.node);
      context.unrun.delete(group.binding.path.node);
    }
  }
  count += runHostLookups(slice, groups, results, context, inside, reads);
  if (count) {
    for (const statement of statements) context.sliceNodes.add(statement.node);
    forgetReads(reads);
    // Aliases go first. The walk with scopes only where some variable is
    // given a decoder.
    const aliases = aliasNames(ast, context.decoderNames);
    if (aliases.given) removeDeadAliases(ast, aliases.names);
    removeUnused(slice);
  }
  const inner = replaceInsideCalls(inside, results, reads);
  if (inner) {
    // Those calls may have been all that kept the decoder: what the slice's
    // statements read is worked out anew.
    refreshScopes(ast);
    const fresh = new Slice();
    for (const group of groups) {
      const binding = group.binding.scope.getBinding(group.binding.identifier.name);
      if (binding) fresh.addBinding(binding, null);
    }
    removeUnused(fresh);
  }
  return count + inner;
}

// A function with a store of strings whose slice could not run: its calls
// stay, and the report counts them as left (`context.unrun`, function ->
// name), unless a later run finds it a decoder or none.
function markUnrun(context, group, slice) {
  if (slice.hasStore) context.unrun.set(group.binding.path.node, group.binding.identifier.name);
}

// A function tried before is tried again only for calls that came since
// (put back by another pass): `context.tried` holds, for each function, the
// calls it was tried with.
function triedBefore(context, group) {
  const calls = context.tried.get(group.binding.path.node);
  return !!calls && group.calls.every((call) => calls.has(call.path.node));
}

function markTried(context, group) {
  const node = group.binding.path.node;
  const calls = context.tried.get(node) || new Set();
  for (const call of group.calls) calls.add(call.path.node);
  context.tried.set(node, calls);
}

// The pass. `context.sandbox(code)` runs code in a fresh global and gives its
// value; `context.decoderNames` collects the names of the decoders found,
// `context.tried` the functions already run and their calls. Gives how many calls it
// replaced.
export function decodeStringCalls(ast, context) {
  if (!context.tried) context.tried = new Map();
  if (!context.alone) context.alone = new Set();
  if (!context.parts) context.parts = new Map();
  if (!context.decoders) context.decoders = new Set();
  if (!context.nonDecoders) context.nonDecoders = new Set();
  if (!context.unrun) context.unrun = new Map();
  if (!context.users) context.users = new Set();
  if (!context.lookupsLeft) context.lookupsLeft = new Map();
  if (!context.failedRuns) context.failedRuns = new Map();
  if (!context.unrunnable) context.unrunnable = new Map();
  // On its own: its slice, all it drew in, would hold the calls of the
  // decoders it ran beside.
  for (const [node, tries] of context.unrunnable) {
    if (tries >= UNRUNNABLE_TRIES) continue;
    context.tried.delete(node);
    context.alone.add(node);
    context.unrunnable.set(node, tries + 1);
  }
  let replaced = 0;
  for (let batchCount = 0; batchCount < 200; batchCount += 1) {
    freshScopes();
    // The tree stays as it is until the batch runs.
    const facts = new Map();
    const limit = sliceLimit(ast);
    // Decoders side by side in one run, as long as their slices declare no
    // name twice: a decoder found later may need what an earlier run left.
    // Each function of some obfuscators has its own decoder, all with the
    // same few names (js-confuser's string concealing): where many are, a
    // run for each (with a walk with scopes before it) would take minutes
    // on a library, and their slices run side by side, with the names they
    // share renamed (see runCalls).
    const batch = [];
    const names = new Map();
    const candidates = findCandidates(ast);
    const crowded = sharingNames(candidates) > CROWDED;
    const waiting = dependentCandidates(candidates);
    let deferred = false;
    for (const group of candidates) {
      const called = waiting.size < candidates.length ? waiting.get(group) : null;
      if (called) {
        context.users.add(group.binding.path.node);
        if (called.some((other) => !triedBefore(context, other) ||
                                   context.unrun.has(other.binding.path.node))) {
          deferred = true;
          continue;
        }
      }
      // A function that called another with literals is the program's user
      // of decoders: the strings it gives are what the program computes
      // with them. Only the objects it hands out by key are taken.
      group.objectsOnly = context.users.has(group.binding.path.node);
      group.knownLookup = lookupReadable(context, group);
      if (!group.knownLookup && triedBefore(context, group)) continue;
      const slice = decoderSlice(group, facts, limit,
                                 context.decoders.has(group.binding.path.node));
      if (!slice) {
        markTried(context, group);
        context.nonDecoders.add(group.binding.path.node);
        continue;
      }
      // A slice that cannot run on its own (see runBatch) is known now, not
      // after a round of its own; the next rounds look again, a few times
      // (what drew the statement in, a member called by a name still
      // hidden, may be plain by then).
      if (slice.ordered().some(leavesItsFunction)) {
        markTried(context, group);
        const node = group.binding.path.node;
        context.unrunnable.set(node, context.unrunnable.get(node) || 0);
        markUnrun(context, group, slice);
        continue;
      }
      // Lookups of objects run among stand-ins for the host's objects,
      // which a decoder of strings must not see; a function that a shared
      // run may have spoiled runs on its own, or with the part of that run
      // it was put in.
      group.alone = context.alone.has(group.binding.path.node);
      group.part = context.parts.get(group.binding.path.node);
      // Slices that share a declaration (one store of strings behind a
      // decoder for each function) run it once, side by side.
      const own = crowded ? [] : [...sliceNames(slice)];
      if (own.some(([name, id]) => names.has(name) && names.get(name) !== id) ||
          (batch.length && (batch[0].globalsOnly !== group.globalsOnly ||
                            batch[0].alone || group.alone || batch[0].part !== group.part))) {
        deferred = true;
        continue;
      }
      own.forEach(([name, id]) => names.set(name, id));
      batch.push(group);
    }
    if (!batch.length) break;
    for (const group of batch) markTried(context, group);
    // What the batch changes, it keeps in the scopes' records, or says the
    // tree changed.
    const count = runBatch(ast, batch, context, facts);
    if (batch.length > 1 && count < 0) {
      // One bad slice spoils the run (where it throws, what comes after it
      // never runs): each half is tried again, down to a function on its
      // own, which finds the bad one in a few runs where one run for each
      // (each with a walk with scopes before it) would take long.
      const half = Math.ceil(batch.length / 2);
      for (const part of [batch.slice(0, half), batch.slice(half)]) {
        context.partsMade = (context.partsMade || 0) + 1;
        const id = context.partsMade;
        for (const group of part) {
          const node = group.binding.path.node;
          context.tried.delete(node);
          if (part.length === 1) context.alone.add(node);
          else context.parts.set(node, id);
        }
      }
      continue;
    }
    if (batch.length > 1) {
      // Each function that gave nothing is tried again on its own.
      const again = batch.filter((group) => group.gaveNothing);
      for (const group of again) {
        context.tried.delete(group.binding.path.node);
        context.alone.add(group.binding.path.node);
      }
      if (again.length) deferred = true;
    }
    if (count > 0) replaced += count;
    // Nothing held back for another run: the next round looks again.
    if (!deferred && count >= 0) break;
  }
  const {names} = aliasNames(ast, context.decoderNames);
  for (const name of names) context.decoderNames.add(name);
  return replaced;
}

// How many calls of the decoders found, and of functions that look like
// decoders but could not run, are still in the code.
export function countDecoderCalls(ast, context) {
  // On text that names no obfuscator and gave nothing up, a function that
  // could not run was a guess, not a decoder left behind.
  const unrun = (context.kind || context.decoded) && context.unrun || new Map();
  const names = new Set([...context.decoderNames, ...unrun.values()]);
  context.unrunLeft = new Set();
  if (!names.size) return 0;
  // A call without arguments is none of a decoder's: another function of
  // the same name.
  const isCall = (node) => node.type === 'CallExpression' && t.isIdentifier(node.callee) &&
      names.has(node.callee.name) && node.arguments.length > 0;
  let count = 0;
  walkNodes(ast, (node) => {
    if (context.sliceNodes.has(node)) return false;
    if (isCall(node)) count += 1;
    return true;
  });
  if (!count) return 0;
  // Names are shared: a call counts where nothing declares its name, or it
  // calls a function the code defines that was a decoder, or one never
  // looked at (a pass made it anew) that some call hands literals alone;
  // not a call of what is no function of the code's (webpack's require, a
  // parameter renamed `o0gUfp` like a decoder elsewhere), nor of a function
  // that gave nothing a decoder gives.
  count = 0;
  const unknown = new Map();  // function -> {calls, literal}
  freshScopes();
  traverse(ast, {
    enter(path) {
      if (context.sliceNodes.has(path.node)) {
        path.skip();
        return;
      }
      if (!isCall(path.node)) return;
      const name = path.node.callee.name;
      if (!path.scope.getBinding(name)) {
        count += 1;
        return;
      }
      const binding = functionBinding(path.scope, name);
      if (!binding) return;
      const node = binding.path.node;
      if (context.decoders.has(node) || (unrun.has(node) && !context.nonDecoders.has(node))) {
        count += 1;
        if (unrun.has(node)) context.unrunLeft.add(node);
      } else if (!context.nonDecoders.has(node)) {
        const seen = unknown.get(node) || {calls: 0, literal: false};
        seen.calls += 1;
        seen.literal = seen.literal || path.get('arguments').every((a) => !!literalArgument(a));
        unknown.set(node, seen);
      }
    },
  });
  for (const seen of unknown.values()) {
    if (seen.literal) count += seen.calls;
  }
  return count;
}

// Why the runs of the decoders whose calls countDecoderCalls found left
// failed: a run that failed before another pass made its decoder plain
// (and it ran then) is no failure of the result.
export function failedDecoders(context) {
  const left = context.unrunLeft || new Set();
  return [...(context.failedRuns || new Map())]
      .filter(([node]) => left.has(node))
      .map(([, message]) => message);
}
