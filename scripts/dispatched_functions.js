// The functions js-confuser's dispatcher moves into one object, back as
// function declarations. The dispatcher is
//
//   var cache = Object.create(null);
//   var payload;
//   function dispatch(name, flag, returnType, lengths = {}) {
//     var output;
//     var fns = {"1VhRci": function () { var [text] = payload; return ...; }};
//     if (flag === "CLEAR") { payload = []; }
//     if (flag === "REFERENCE") {
//       function create() {
//         var fn = function (...args) { payload = args; return fns[name].apply(this); };
//         var length = lengths[name];
//         if (length) { setLength(fn, length); }
//         return fn;
//       }
//       output = cache[name] || (cache[name] = create());
//     } else {
//       output = fns[name]();
//     }
//     if (returnType === "OBJECT") { return {"PROP": output}; } else { return output; }
//   }
//
// and a call `twice("plain")` became `(payload = ["plain"], dispatch("1VhRci"))`,
// a call without arguments `dispatch("1VhRci", "CLEAR")`, any other
// reference `dispatch("1VhRci", "REFERENCE")` (one wrapper made once per
// name), each of them possibly as `dispatch(..., "OBJECT").PROP` or
// `new dispatch(..., "OBJECT").PROP`. The dispatcher is told by what it
// does: its code, with its names and strings numbered in order, must be
// the code above, its minified form, or what js-confuser's other
// transforms make of it (its variables moved among its parameters, or, in
// flattened code, declared first and given their values after, the whole
// given to a variable, its functions masked). The functions become
// `function _1VhRci(text) { return ...; }` where the dispatcher was, and
// the calls plain calls, when every use of the dispatcher, the payload and
// the cache is one of these shapes and no function reads `this`,
// `arguments` or the dispatcher's own variables; otherwise all stays.
// The helper that sets a wrapper's `length` goes when nothing else uses it.
import {
  freshScopes, generate, memberName, programPathOf, runsNothing, someNode, t, traverse, treeChanged,
  walkNodes,
} from './babel.js';
import { declareUnpacking, unmaskCalledBare } from './masked_variables.js';
import {
  declareMovedFunctions, isMovedFunction, isMovedVariable, isUnusedMovedFunction, movedVariables,
} from './moved_declarations.js';

// The output's first value, as it is written (`undefined`, `void 0` or
// `void 0x0`), and its return, as an if or as a conditional: one form
// here.
function canonical(code) {
  return code.replace(/\$5=(?:undefined|void 0(?:x0)?);/, '$5=void 0;')
      .replace(/if\(\$3==="S(\d)"\)\{return\{S(\d):\$5\};\}else\{return \$5;\}\}$/,
               'return $$3==="S$1"?{S$2:$$5}:$$5;}');
}

// The dispatcher's code with its names numbered ($1 name, $2 flag, $3
// returnType, $4 lengths, $5 output, $6 fns, $7 payload, $12 the length
// helper, $13 cache) and its strings numbered (S0 clear, S1 reference, S2
// object, S3 the object's property), as written and as minified.
const DISPATCHER_CODES = new Set([
  'function D($1,$2,$3,$4={}){var $5;var $6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'function $8(){var $9=function(...$10){$7=$10;return $6[$1].apply(this);};' +
      'var $11=$4[$1];if($11){$12($9,$11);}return $9;}$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}if($3==="S2"){return{S3:$5};}else{return $5;}}',
  'function D($1,$2,$3,$4={}){var $5,$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'function $8(){var $9=function(...$10){$7=$10;return $6[$1].apply(this);},' +
      '$11=$4[$1];if($11){$12($9,$11);}return $9;}$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}return $3==="S2"?{S3:$5}:$5;}',
  // Its variables moved among the parameters, written and minified.
  'function D($1,$2,$3,$4={},$5,$6){$5=undefined;$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'function $8(){var $9=function(...$10){$7=$10;return $6[$1].apply(this);},$11;' +
      '$11=$4[$1];if($11){$12($9,$11);}return $9;}$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}if($3==="S2"){return{S3:$5};}else{return $5;}}',
  'function D($1,$2,$3,$4={},$5,$6){$5=void 0;$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'function $8(){var $9=function(...$10){$7=$10;return $6[$1].apply(this);},$11;' +
      '$11=$4[$1];if($11){$12($9,$11);}return $9;}$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}return $3==="S2"?{S3:$5}:$5;}',
  // Its variables moved among the parameters, the function that makes a
  // wrapper masked, and unmasked.
  'function D($1,$2,$3,$4={},$5,$6){$5=void 0;$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'function $8(){var $9;$9=function(...$10){$7=$10;return $6[$1].apply(this);};' +
      'var $11=$4[$1];if($11){$12($9,$11);}return $9;}$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}if($3==="S2"){return{S3:$5};}else{return $5;}}',
  // Flattened: its variables declared first and given their values after,
  // the function that makes a wrapper given to a variable.
  'function D($1,$2,$3,$4={}){var $5,$6;$5=void 0;$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'var $8;$8=function(){var $9,$10;$9=function(...$11){$7=$11;return $6[$1].apply(this);};' +
      '$10=$4[$1];if($10){$12($9,$10);}return $9;};$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}if($3==="S2"){return{S3:$5};}else{return $5;}}',
  // The same with the function that makes a wrapper masked, and unmasked.
  'function D($1,$2,$3,$4={}){var $5,$6;$5=void 0;$6={};if($2==="S0"){$7=[];}if($2==="S1"){' +
      'var $8;$8=function(){var $9;$9=function(...$10){$7=$10;return $6[$1].apply(this);};' +
      'var $11=$4[$1];if($11){$12($9,$11);}return $9;};$5=$13[$1]||($13[$1]=$8());}' +
      'else{$5=$6[$1]();}if($3==="S2"){return{S3:$5};}else{return $5;}}',
].map(canonical));

function keyName(node) {
  if (t.isStringLiteral(node)) return node.value;
  if (t.isIdentifier(node)) return node.name;
  return undefined;
}

// `{key: function () {...}, ...}`: the functions by key, or null.
function functionTable(node) {
  if (!t.isObjectExpression(node) || !node.properties.length) return null;
  const table = new Map();
  for (const property of node.properties) {
    if (!t.isObjectProperty(property) ||
        (property.computed && !t.isStringLiteral(property.key))) {
      return null;
    }
    const key = keyName(property.key);
    const fn = property.value;
    if (key === undefined || table.has(key) || !t.isFunctionExpression(fn) || fn.id ||
        !(fn.params.every(isMovedVariable) || isMasked(fn)) || fn.async || fn.generator) {
      return null;
    }
    table.set(key, property);
  }
  return table;
}

// `function (...slots)`: a function of the table whose variables were
// masked as one array (see masked_variables.js). The dispatcher calls its
// functions without arguments, so every slot is a variable.
function isMasked(fn) {
  return fn.params.length === 1 && t.isRestElement(fn.params[0]) &&
      t.isIdentifier(fn.params[0].argument);
}

// `lengths = {key: 2, ...}`: its numbers only.
function isLengthTable(node) {
  return t.isObjectExpression(node) && node.properties.every((property) =>
    t.isObjectProperty(property) &&
      (!property.computed || t.isStringLiteral(property.key)) &&
      keyName(property.key) !== undefined && t.isNumericLiteral(property.value));
}

function isUnused(path, param) {
  const binding = t.isIdentifier(param) && path.scope.getBinding(param.name);
  return !!binding && !binding.referenced && !binding.constantViolations.length;
}

// The dispatcher at `path` numbered as in DISPATCHER_CODES: {code, names,
// strings} where names[k] is the binding (or global name) of $k and
// strings[k] the value of Sk; null when it is no such function.
function numbered(path, table) {
  const node = path.node;
  const lengths = node.params[3].right;
  const saved = [[lengths, lengths.properties], [table, table.properties]];
  lengths.properties = [];
  table.properties = [];
  const names = new Map();
  const strings = new Map();
  const undo = [];
  const number = (target, field, key, map, prefix) => {
    if (!map.has(key)) map.set(key, prefix + map.size);
    undo.push([target, field, target[field]]);
    target[field] = map.get(key);
  };
  let code;
  try {
    names.set(path.scope.parent.getBinding(node.id.name) || node.id.name, '$0');
    // Parameters past the lengths that nothing uses (where the decoders of
    // its strings were kept) are no part of it.
    undo.push([node, 'params', node.params]);
    node.params = node.params.filter((param, index) => index < 4 || !isUnused(path, param));
    for (const [index, param] of node.params.entries()) {
      const id = index === 3 ? param.left : param;
      if (!t.isIdentifier(id)) return null;
      number(id, 'name', path.scope.getBinding(id.name), names, '$');
    }
    path.get('body').traverse({
      Identifier(inner) {
        const parent = inner.parent;
        if (t.isMemberExpression(parent) && inner.key === 'property' && !parent.computed) return;
        if (t.isObjectProperty(parent) && inner.key === 'key' && !parent.computed) {
          number(inner.node, 'name', inner.node.name, strings, 'S');
          return;
        }
        const name = inner.node.name;
        const binding = inner.scope.getBinding(name);
        // The value undefined, which is no role.
        if (!binding && name === 'undefined') return;
        number(inner.node, 'name', binding || name, names, '$');
      },
      StringLiteral(inner) {
        if (t.isObjectProperty(inner.parent) && inner.key === 'key') {
          // Written as a name, as minified code writes it.
          const key = t.identifier('S');
          number(key, 'name', inner.node.value, strings, 'S');
          undo.push([inner.parent, 'key', inner.node], [inner.parent, 'computed', inner.parent.computed]);
          inner.parent.key = key;
          inner.parent.computed = false;
          return;
        }
        number(inner.node, 'value', inner.node.value, strings, 'S');
      },
    });
    const id = node.id;
    undo.push([id, 'name', id.name]);
    id.name = 'D';
    code = generate(node, true);
  } finally {
    for (const [target, field, value] of undo.reverse()) target[field] = value;
    for (const [target, properties] of saved) target.properties = properties;
  }
  const byNumber = (map) => {
    const out = [];
    for (const [key, value] of map) out[Number(value.slice(1))] = key;
    return out;
  };
  return {code, names: byNumber(names), strings: byNumber(strings)};
}

// A dispatcher at `path` with its parts, or null.
// The table of functions of a declared function of the dispatcher's shape,
// declared or (its declaration moved among the parameters) assigned; null
// when it has none.
function tableOf(node) {
  if (!node.id || node.async || node.generator || node.params.length < 4 ||
      !t.isAssignmentPattern(node.params[3]) || !isLengthTable(node.params[3].right)) {
    return null;
  }
  let table = null;
  for (const statement of node.body.body) {
    const inits = t.isVariableDeclaration(statement)
      ? statement.declarations.map((declarator) => declarator.init)
      : t.isExpressionStatement(statement) &&
          t.isAssignmentExpression(statement.expression, {operator: '='})
        ? [statement.expression.right] : [];
    table = table || inits.find((init) => functionTable(init)) || null;
  }
  return table;
}

function dispatcherAt(path) {
  const node = path.node;
  const table = tableOf(node);
  if (!table) return null;
  const seen = numbered(path, table);
  if (!seen || !DISPATCHER_CODES.has(canonical(seen.code))) return null;
  const binding = path.scope.parent.getBinding(node.id.name);
  const payload = seen.names[7];
  const cache = seen.names[13];
  if (!binding || binding.path !== path || typeof payload === 'string' ||
      typeof cache === 'string') {
    return null;
  }
  return {
    path, binding, payload, cache,
    lengthHelper: seen.names[12],
    table: functionTable(table),
    flags: {clear: seen.strings[0], reference: seen.strings[1],
            object: seen.strings[2], property: seen.strings[3]},
  };
}

function isInside(path, node) {
  return !!path.findParent((p) => p.node === node);
}

// What a use of the dispatcher does: {reference, key, call: statement to
// replace, args} or null when it is no shape above.
function dispatchOf(ref, dispatcher) {
  const call = ref.parentPath;
  if (!(call.isCallExpression() || call.isNewExpression()) || ref.key !== 'callee') return null;
  const args = call.node.arguments;
  if (!args.length || args.length > 3 || !args.every((a) => t.isStringLiteral(a))) return null;
  const key = args[0].value;
  if (!dispatcher.table.has(key)) return null;
  const flag = args[1] && args[1].value;
  const returnType = args[2] && args[2].value;
  let whole = call;
  if (returnType === dispatcher.flags.object) {
    const member = call.parentPath;
    if (!member.isMemberExpression() || call.key !== 'object' ||
        (member.node.computed ? !t.isStringLiteral(member.node.property, {value: dispatcher.flags.property})
          : !t.isIdentifier(member.node.property, {name: dispatcher.flags.property}))) {
      return null;
    }
    whole = member;
  } else if (call.isNewExpression()) {
    return null;
  }
  if (flag === dispatcher.flags.reference) return {kind: 'reference', key, whole};
  if (flag === dispatcher.flags.clear) return {kind: 'call', key, whole, args: []};
  // The arguments are in the payload just before: in a sequence, or (once
  // the statements gathered into a call that does nothing are back) in the
  // statement before.
  const sequence = whole.parentPath;
  let first;
  let before = null;
  if (sequence.isSequenceExpression() && sequence.node.expressions.length === 2 &&
      whole.key === 1) {
    first = sequence.node.expressions[0];
  } else if (sequence.isExpressionStatement() && typeof sequence.key === 'number' &&
             sequence.key > 0) {
    before = sequence.getSibling(sequence.key - 1);
    first = before.isExpressionStatement() ? before.node.expression : null;
  } else {
    return null;
  }
  if (!t.isAssignmentExpression(first, {operator: '='}) || !t.isArrayExpression(first.right) ||
      !t.isIdentifier(first.left) ||
      sequence.scope.getBinding(first.left.name) !== dispatcher.payload ||
      first.right.elements.some((e) => e === null)) {
    return null;
  }
  if (before) {
    return {kind: 'call', key, whole, args: first.right.elements, payloadUse: first.left, before};
  }
  return {kind: 'call', key, whole: sequence, args: first.right.elements, payloadUse: first.left};
}

// `var [a, b] = payload` opening a function (after the functions moved
// among its parameters): {params, read, at} with its parameters, or []
// when it reads no payload; null when the function does something else
// with it.
function parametersOf(fnPath, dispatcher) {
  const body = fnPath.node.body.body;
  let at = 0;
  while (at < body.length && isMovedFunction(body[at], fnPath.node.params)) at += 1;
  const first = body[at];
  if (!t.isVariableDeclaration(first, {kind: 'var'})) return {params: [], read: null};
  const declarator = first.declarations[0];
  if (!t.isArrayPattern(declarator.id) || !t.isIdentifier(declarator.init) ||
      fnPath.scope.getBinding(declarator.init.name) !== dispatcher.payload) {
    return {params: [], read: null};
  }
  let defaults = false;
  traverse(declarator.id, {
    noScope: true,
    AssignmentPattern() {
      defaults = true;
    },
  });
  if (defaults || declarator.id.elements.some((e) => e === null)) return null;
  return {params: declarator.id.elements, read: declarator.init, at};
}

// Whether the function reads `this`, `arguments`, `new.target`, or calls
// eval, where a function of its own would read others.
function readsItsCall(fnPath) {
  let reads = false;
  fnPath.traverse({
    'FunctionDeclaration|FunctionExpression|ObjectMethod|ClassMethod|ClassPrivateMethod'(inner) {
      inner.skip();
    },
    ThisExpression(inner) {
      reads = true;
      inner.stop();
    },
    MetaProperty(inner) {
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

// Whether the names a function reads from outside mean the same beside the
// dispatcher, and a parameter is declared by no function in its body.
function movesOut(fnPath, params, dispatcher) {
  const outer = dispatcher.path.scope.parent;
  let moves = true;
  fnPath.traverse({
    ReferencedIdentifier(inner) {
      const name = inner.node.name;
      const binding = inner.scope.getBinding(name);
      if (!binding || isInside(binding.path, fnPath.node) || binding.path.node === fnPath.node) return;
      if (binding === dispatcher.payload) return;
      if (outer.getBinding(name) !== binding) moves = false;
    },
  });
  if (!moves) return false;
  const paramNames = new Set(params.flatMap((p) => Object.keys(t.getBindingIdentifiers(p))));
  fnPath.get('body').traverse({
    Function(inner) {
      if (inner.isFunctionDeclaration() && paramNames.has(inner.node.id.name)) moves = false;
      inner.skip();
    },
  });
  return moves;
}

function allNames(programPath) {
  const names = new Set();
  programPath.traverse({
    Identifier(path) {
      names.add(path.node.name);
    },
  });
  return names;
}

// A name for the function under `key` that no name of the program meets.
function freshName(key, taken) {
  let name = key.replace(/[^\w$]/g, '_');
  if (!t.isValidIdentifier(name)) name = '_' + name;
  while (taken.has(name) || !t.isValidIdentifier(name)) name = '_' + name;
  taken.add(name);
  return name;
}

// Everything one dispatcher needs changed, or null when anything is not
// of the shapes above.
function planFor(dispatcher) {
  const uses = [];
  for (const ref of dispatcher.binding.referencePaths) {
    if (insideDispatcherCode(ref, dispatcher)) return null;
    const use = dispatchOf(ref, dispatcher);
    if (!use) return null;
    uses.push(use);
  }
  if (dispatcher.binding.constantViolations.length) return null;
  const functions = new Map();
  for (const [key, property] of dispatcher.table) {
    const fnPath = propertyPath(dispatcher, property).get('value');
    const parameters = parametersOf(fnPath, dispatcher);
    if (!parameters || readsItsCall(fnPath) || !movesOut(fnPath, parameters.params, dispatcher)) {
      return null;
    }
    functions.set(key, {fnPath, ...parameters});
  }
  // The payload: declared bare beside the dispatcher, written by it and
  // the calls, read where the functions open.
  const allowed = new Set();
  for (const use of uses) if (use.payloadUse) allowed.add(use.payloadUse);
  for (const fn of functions.values()) if (fn.read) allowed.add(fn.read);
  if (!onlyUses(dispatcher.payload, dispatcher, allowed) ||
      !onlyUses(dispatcher.cache, dispatcher, new Set())) {
    return null;
  }
  const cacheInit = startValue(dispatcher.cache);
  if (!t.isCallExpression(cacheInit) || cacheInit.arguments.length !== 1 ||
      !t.isNullLiteral(cacheInit.arguments[0]) || !t.isMemberExpression(cacheInit.callee) ||
      !t.isIdentifier(cacheInit.callee.object, {name: 'Object'}) ||
      memberName(cacheInit.callee) !== 'create' ||
      dispatcher.path.scope.getBinding('Object') ||
      !isUndefined(startValue(dispatcher.payload), dispatcher.path.scope)) {
    return null;
  }
  if (!helperDoesNothingElse(dispatcher)) return null;
  for (const fn of functions.values()) {
    // The function's variables moved among its parameters go back into
    // its body; one that is also a parameter would start otherwise.
    const params = new Set(fn.params.flatMap((p) => Object.keys(t.getBindingIdentifiers(p))));
    if (fn.fnPath.node.params.some((p) => params.has(t.isIdentifier(p) ? p.name : p.left.name))) {
      return null;
    }
  }
  return {uses, functions};
}

function propertyPath(dispatcher, property) {
  let found = null;
  dispatcher.path.traverse({
    ObjectProperty(inner) {
      if (inner.node === property) {
        found = inner;
        inner.stop();
      }
    },
  });
  return found;
}

// js-confuser's helper that sets a function's `length`, as written and
// minified.
const LENGTH_HELPER = new RegExp(
    '^function [\\w$]+\\(([\\w$]+),([\\w$]+)=1\\)\\{' +
    'Object(?:\\.defineProperty|\\[(["\'])defineProperty\\3\\])\\(\\1,(["\'])length\\4,\\{' +
    '(?:(["\'])value\\5|value):\\2,(?:(["\'])configurable\\6|configurable):(?:false|!1)\\}\\);' +
    'return \\1;\\}$');

// Whether the helper a wrapper's length is set with (called only when the
// lengths table has a number for the function) does nothing but that:
// empty, or js-confuser's own; then the wrappers that go take nothing else
// with them.
function helperDoesNothingElse(dispatcher) {
  if (!dispatcher.path.node.params[3].right.properties.length) return true;
  const helper = dispatcher.lengthHelper;
  if (!helper || typeof helper === 'string' || !helper.path.isFunctionDeclaration() ||
      helper.constantViolations.length) {
    return false;
  }
  const node = helper.path.node;
  if (!node.params.length && !node.body.body.length) return true;
  return LENGTH_HELPER.test(generate(node, true)) && !helper.path.scope.getBinding('Object');
}

// `name = value;` beside the declaration of `name`, in the same block:
// where its value goes when the declaration is moved to the top of the
// block. The path of the assignment, or null.
function settingBeside(binding) {
  const block = binding.path.parentPath.parentPath;
  const found = binding.constantViolations.filter((v) => v !== binding.path &&
      v.isAssignmentExpression({operator: '='}) && v.parentPath.isExpressionStatement() &&
      v.parentPath.parentPath === block && t.isIdentifier(v.node.left));
  return found.length === 1 && !binding.path.node.init ? found[0] : null;
}

// What a variable starts with: its declaration's value or the one
// assigned beside it (undefined when there is none).
function startValue(binding) {
  const beside = settingBeside(binding);
  return beside ? beside.node.right : binding.path.node.init;
}

function isUndefined(node, scope) {
  return !node || (t.isIdentifier(node, {name: 'undefined'}) && !scope.getBinding('undefined')) ||
      (t.isUnaryExpression(node, {operator: 'void'}) && t.isNumericLiteral(node.argument));
}

// Whether a variable is declared bare (or by `declarator` alone) in the
// dispatcher's scope, never written again but by the dispatcher, and read
// only inside the dispatcher or at `allowed`.
function onlyUses(binding, dispatcher, allowed) {
  if (!binding || binding.kind !== 'var' || binding.scope !== dispatcher.path.scope.parent ||
      !binding.path.isVariableDeclarator() || !t.isIdentifier(binding.path.node.id)) {
    return false;
  }
  for (const ref of binding.referencePaths) {
    if (allowed.has(ref.node)) continue;
    if (!insideDispatcherCode(ref, dispatcher)) return false;
  }
  const beside = settingBeside(binding);
  for (const violation of binding.constantViolations) {
    if (violation === binding.path || violation === beside) continue;
    if (allowed.has(violation.node.left)) continue;
    if (!insideDispatcherCode(violation, dispatcher)) return false;
  }
  return true;
}

// Inside the dispatcher's own code, not inside one of its functions.
function insideDispatcherCode(path, dispatcher) {
  if (!isInside(path, dispatcher.path.node)) return false;
  for (const property of dispatcher.table.values()) {
    if (isInside(path, property)) return false;
  }
  return true;
}

function removeDeclarator(binding) {
  const beside = settingBeside(binding);
  if (beside) beside.parentPath.remove();
  const declaration = binding.path.parentPath;
  if (declaration.node.declarations.length === 1) declaration.remove();
  else binding.path.remove();
}

function undoDispatcher(dispatcher, plan, taken) {
  const names = new Map();
  for (const key of plan.functions.keys()) names.set(key, freshName(key, taken));
  // Innermost first: a use may hold another in its arguments.
  const uses = plan.uses.slice().sort((a, b) => depth(b.whole) - depth(a.whole));
  for (const use of uses) {
    const name = t.identifier(names.get(use.key));
    use.whole.replaceWith(use.kind === 'reference' ? name : t.callExpression(name, use.args));
    if (use.before) use.before.remove();
  }
  const declarations = [];
  for (const [key, fn] of plan.functions) {
    const node = fn.fnPath.node;
    const body = node.body.body;
    if (fn.read) {
      const opening = body[fn.at];
      if (opening.declarations.length === 1) body.splice(fn.at, 1);
      else opening.declarations.shift();
    }
    const variables = movedVariables(node.params, declareMovedFunctions(node.params, node.body));
    if (variables) body.unshift(variables);
    const declaration = t.functionDeclaration(t.identifier(names.get(key)), fn.params, node.body);
    declarations.push(declaration);
  }
  dispatcher.path.replaceWithMultiple(declarations);
  removeDeclarator(dispatcher.payload);
  removeDeclarator(dispatcher.cache);
}

function depth(path) {
  let n = 0;
  for (let p = path; p; p = p.parentPath) n += 1;
  return n;
}

// The helper that set wrappers' lengths, once nothing calls it.
function removeUnusedHelper(programPath, name) {
  const binding = programPath.scope.getBinding(name);
  if (!binding || binding.referenced || binding.constantViolations.length ||
      !binding.path.isFunctionDeclaration()) {
    return;
  }
  binding.path.remove();
}

// `d = function (name, flag, returnType, lengths = {}) {...};`, as flattened
// code gives functions to its `var`s: the function of the dispatcher's
// shape as `function d(...) {...}`, or null.
function assignedDispatcher(node) {
  if (!t.isExpressionStatement(node)) return null;
  const assignment = node.expression;
  if (!t.isAssignmentExpression(assignment, {operator: '='}) ||
      !t.isIdentifier(assignment.left) || !t.isFunctionExpression(assignment.right) ||
      assignment.right.id) {
    return null;
  }
  const fn = assignment.right;
  const declared = t.functionDeclaration(t.identifier(assignment.left.name), fn.params, fn.body,
                                         fn.generator, fn.async);
  return tableOf(declared) ? declared : null;
}

// Such an assignment becomes the declaration where it is the variable's
// only value and stands in the block that declares the variable, after
// statements that run nothing: nothing can read the variable before it
// (an assigned function takes the variable's name as a declared one has
// its own). Gives how many did.
function declareAssignedDispatchers(programPath) {
  const found = [];
  programPath.traverse({
    ExpressionStatement(path) {
      const declared = assignedDispatcher(path.node);
      if (!declared) return;
      const binding = path.scope.getBinding(declared.id.name);
      const block = path.parentPath;
      if (!binding || binding.kind !== 'var' || !binding.path.isVariableDeclarator() ||
          binding.path.node.init || binding.constantViolations.length !== 1 ||
          binding.constantViolations[0].node !== path.node.expression ||
          binding.path.parentPath.parentPath !== block || typeof path.key !== 'number' ||
          !block.node.body.slice(0, path.key).every(runsNothing)) {
        return;
      }
      found.push({path, declared, binding});
    },
  });
  for (const {path, declared, binding} of found) {
    path.replaceWith(declared);
    const declaration = binding.path.parentPath;
    if (declaration.node.declarations.length === 1) declaration.remove();
    else binding.path.remove();
  }
  if (found.length) treeChanged();
  return found.length;
}

// A function of the dispatcher's shape, declared or given to a variable.
function hasDispatcherShape(node) {
  return (t.isFunctionDeclaration(node) && !!tableOf(node)) || !!assignedDispatcher(node);
}

// How many functions of the dispatcher's shape the tree still holds (each
// is calls of the program's functions by name left as they were).
export function countDispatchers(ast) {
  let count = 0;
  walkNodes(ast, (node) => {
    if (hasDispatcherShape(node)) count += 1;
  });
  return count;
}

// `if (!dummy) { dummy = function () {}; }` among a dispatcher's statements
// (a function moved among its parameters, which only the opaque predicates
// that went called): it goes where nothing else reads the parameter; then
// the parameter is no part of the dispatcher either (see numbered).
function dropUnusedMovedFunctions(programPath) {
  let dropped = 0;
  programPath.traverse({
    FunctionDeclaration(path) {
      if (!tableOf(path.node)) return;
      for (const statement of path.get('body.body')) {
        if (!isUnusedMovedFunction(statement, path)) continue;
        statement.remove();
        dropped += 1;
      }
    },
  });
  if (dropped) treeChanged();
  return dropped;
}

// Puts the functions of every dispatcher that can be undone back; gives
// how many dispatchers went.
export function undoDispatchers(ast) {
  let undone = 0;
  // Nothing of the shape: no walk with scopes.
  if (!someNode(ast, hasDispatcherShape)) return 0;
  freshScopes();
  declareAssignedDispatchers(programPathOf(ast));
  freshScopes();
  dropUnusedMovedFunctions(programPathOf(ast));
  const givenUp = new Set();
  for (let again = true; again;) {
    again = false;
    freshScopes();
    const programPath = programPathOf(ast);
    let found = [];
    programPath.traverse({
      FunctionDeclaration(path) {
        const dispatcher = !givenUp.has(path.node) && dispatcherAt(path);
        if (dispatcher) found.push(dispatcher);
      },
    });
    if (!found.length) break;
    // The openings of its functions as they were written first (masked
    // variables, the payload's unpacking put after bare declarations),
    // which changes the scopes.
    let opened = 0;
    for (const dispatcher of found) {
      for (const property of dispatcher.table.values()) {
        if (!isMasked(property.value)) {
          if (declareUnpacking(property.value.body.body)) opened += 1;
        } else if (unmaskCalledBare(propertyPath(dispatcher, property).get('value'))) {
          opened += 1;
        } else {
          givenUp.add(dispatcher.path.node);
        }
      }
    }
    if (opened) {
      treeChanged();
      again = true;
      continue;
    }
    found = found.filter((dispatcher) => !givenUp.has(dispatcher.path.node));
    const taken = allNames(programPath);
    // One at a time: each changes the scopes of the next.
    for (const dispatcher of found) {
      const plan = planFor(dispatcher);
      if (!plan) continue;
      const helper = dispatcher.lengthHelper;
      // Only the program's own helper, not a name it never declares.
      const helperName = typeof helper !== 'string' && helper &&
          helper.scope === programPath.scope ? helper.identifier.name : null;
      undoDispatcher(dispatcher, plan, taken);
      treeChanged();
      freshScopes();
      const fresh = programPathOf(ast);
      fresh.scope.crawl();
      if (helperName) removeUnusedHelper(fresh, helperName);
      undone += 1;
      again = true;
      break;
    }
  }
  if (undone) treeChanged();
  return undone;
}
