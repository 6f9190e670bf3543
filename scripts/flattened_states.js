// The state machines that js-confuser's control-flow flattening leaves:
//
//   function main(states, scope = {A: {}}, runtime, arg) {
//     while (sum(states) !== 604) {
//       switch (sum(states)) {
//         case -31: ...; states[13] += states[36] - 2075, ...; break;
//         case states[54] - -1338: case 521: ...
//       }
//     }
//   }
//   main([...slice(0, 13), -283, ...]);
//
// The state is an array of numbers whose sum picks the case; each case ends
// by adding to some of them, in literal arithmetic on the others. Literals
// inside the cases are written as `states[k] + c`, `states[k] == c` and
// `xor(states[k] + c, start, length)` (a piece of one string of the program,
// shifted by a key). Functions that were moved into the machine are
// `function (...args) { return main([...], {A: scope.A, B: {}}, runtime,
// args); }`: a new entry with a scope of its own.
//
// Every entry is run here with the numbers it starts with: the case each
// state picks, its literals and the states that follow are all known, so the
// cases come back in the order they run, as straight code, with if/else
// where a case goes on by a real condition. A function that wraps an entry
// gets the code of that entry as its body, with its scope object as a
// variable of its own. A machine where anything is not known exactly (a
// state that depends on the program, a loop of states, a reference to the
// machine or its helpers that is not one of these shapes) stays as it is.
import { generate, programPathOf, someNode, t, traverse, treeChanged, freshScopes } from './babel.js';
import { arithmetic, comparison } from './operators.js';

// The most states one machine may have, and the most case bodies the code
// of one machine may repeat in all (a branch whose two arms meet late).
const MAX_STATES = 4000;
const MAX_EMITTED = 20000;

class Unresolved extends Error {}

function fail(why) {
  throw new Unresolved(why);
}

// ---- The helpers the machines use ----------------------------------------

// `function sum(array) { for (var sum = 0, i = 0; i < array.length; i++)
// { sum += array[i] } return sum }`, names as groups.
const SUM_SHAPE = new RegExp(
    '^function ([\\w$]+)\\(([\\w$]+)\\)\\{for\\(var ([\\w$]+)=0,([\\w$]+)=0;\\4<\\2' +
    '(?:\\["length"\\]|\\.length);\\4\\+\\+\\)(\\{)?\\3\\+=\\2\\[\\4\\];?(?:(?=\\})\\}|(?!\\}))' +
    'return \\3;?\\}$');
const SLICE_SHAPE = new RegExp(
    '^function ([\\w$]+)\\(([\\w$]+),([\\w$]+)\\)\\{return ([\\w$]+)' +
    '(?:\\["slice"\\]|\\.slice)\\(\\2,\\3\\);?\\}$');
const XOR_SHAPE = new RegExp(
    '^function ([\\w$]+)\\(([\\w$]+),([\\w$]+),([\\w$]+)\\)\\{' +
    'for\\(var ([\\w$]+)="",([\\w$]+)=0;\\6<\\4;\\6\\+\\+\\)\\{' +
    '\\2=\\2\\+2654435769\\|0;' +
    'var ([\\w$]+)=\\(\\(\\2\\^\\2>>>13\\)%95\\+95\\)%95' +
    '(?:;var |,)([\\w$]+)=([\\w$]+)(?:\\["charCodeAt"\\]|\\.charCodeAt)\\(\\3\\+\\6\\)-32' +
    '(?:;var |,)([\\w$]+)=\\(\\(\\8-\\7\\)%95\\+95\\)%95;' +
    '\\5\\+=String\\.fromCharCode\\(\\10\\+32\\);?\\}return \\5;?\\}$');

// js-confuser's hash, which the machines call only where its option for
// asserted values was used.
const HASH_SHAPE = /^function [\w$]+\([\w$]+\)\{var [\w$]+=\([\w$]+\|0\)\^2654435769,/;

// Compact code for a helper, its numbers in decimal whatever they were
// written in.
function helperCode(node) {
  const copy = t.cloneNode(node, true, true);
  walk(copy, (inner) => {
    if (t.isNumericLiteral(inner)) inner.extra = undefined;
    return true;
  });
  return generate(copy, true);
}

function xorDecode(strings, key, start, length) {
  let result = '';
  for (let i = 0; i < length; i += 1) {
    key = (key + 2654435769) | 0;
    const shift = (((key ^ (key >>> 13)) % 95) + 95) % 95;
    const normalized = strings.charCodeAt(start + i) - 32;
    const shifted = (((normalized - shift) % 95) + 95) % 95;
    result += String.fromCharCode(shifted + 32);
  }
  return result;
}

// Where the program's own top level is: the program, or the body of the
// one function it consists of (what code made by `Function(...)` comes back
// as: `(function (p) {...})`, called or not). Given as the path whose body
// holds the statements, and as those statements' nodes.
function topOf(programPath) {
  const body = programPath.get('body');
  if (body.length !== 1 || !body[0].isExpressionStatement()) return programPath;
  let expression = body[0].get('expression');
  if (expression.isCallExpression()) expression = expression.get('callee');
  if (!expression.isFunctionExpression() || expression.node.async ||
      expression.node.generator) {
    return programPath;
  }
  return expression.get('body');
}

function topStatements(program) {
  if (program.body.length !== 1 || !t.isExpressionStatement(program.body[0])) {
    return program.body;
  }
  let expression = program.body[0].expression;
  if (t.isCallExpression(expression)) expression = expression.callee;
  if (!t.isFunctionExpression(expression) || expression.async || expression.generator) {
    return program.body;
  }
  return expression.body.body;
}

// The value of a top-level `var name = value` nothing changes, or undefined.
function constantInit(programPath, name, test) {
  const binding = programPath.scope.getBinding(name);
  if (!binding || binding.kind !== 'var' || binding.constantViolations.length ||
      !binding.path.isVariableDeclarator() || !test(binding.path.node.init)) {
    return undefined;
  }
  return binding;
}

function numberOf(node) {
  if (t.isNumericLiteral(node)) return node.value;
  if (t.isUnaryExpression(node, {operator: '-'}) && t.isNumericLiteral(node.argument)) {
    return -node.argument.value;
  }
  return undefined;
}

// Whether a top-level function has the outline of one of the helpers:
// `for` and `return` (sum, xor), one `return` (slice), or a first `var`
// of an exclusive or (the hash). What matches is then read in full.
function mayBeHelper(node) {
  if (!t.isFunctionDeclaration(node) || node.params.length > 3 || node.async ||
      node.generator) {
    return false;
  }
  const body = node.body.body;
  if (body.length === 1) return t.isReturnStatement(body[0]);
  if (body.length === 2) return t.isForStatement(body[0]) && t.isReturnStatement(body[1]);
  return t.isVariableDeclaration(body[0]) && t.isBinaryExpression(body[0].declarations[0].init, {operator: '^'});
}

// The sum, slice and xor functions declared at the top of the program, by
// name, with the numbers and the string they read. `programPath` is where
// the top level is (see topOf).
function findHelpers(programPath) {
  const helpers = {sums: new Set(), slices: new Map(), xors: new Map(), statements: new Set()};
  for (const statement of programPath.get('body')) {
    if (!mayBeHelper(statement.node)) continue;
    const binding = programPath.scope.getBinding(statement.node.id.name);
    if (!binding || binding.constantViolations.length) continue;
    const code = helperCode(statement.node);
    let match = SUM_SHAPE.exec(code);
    if (match) {
      helpers.sums.add(match[1]);
      helpers.statements.add(statement);
      continue;
    }
    if (HASH_SHAPE.test(code)) {
      helpers.statements.add(statement);
      continue;
    }
    match = SLICE_SHAPE.exec(code);
    if (match) {
      const sequence = constantInit(programPath, match[4], (init) =>
        t.isArrayExpression(init) && init.elements.every((e) => numberOf(e) !== undefined));
      if (sequence && sequence.referencePaths.every((ref) => statement.isAncestor(ref))) {
        helpers.slices.set(match[1], sequence.path.node.init.elements.map(numberOf));
        helpers.statements.add(statement).add(sequence.path.parentPath);
      }
      continue;
    }
    match = XOR_SHAPE.exec(code);
    if (match) {
      const strings = constantInit(programPath, match[9], (init) => t.isStringLiteral(init));
      if (strings && strings.referencePaths.every((ref) => statement.isAncestor(ref))) {
        helpers.xors.set(match[1], strings.path.node.init.value);
        helpers.statements.add(statement).add(strings.path.parentPath);
      }
    }
  }
  return helpers;
}

// ---- Machines --------------------------------------------------------------

// `sum(states)` with the machine's sum and state names.
function isSumOf(node, machine) {
  return t.isCallExpression(node) && t.isIdentifier(node.callee) &&
      machine.helpers.sums.has(node.callee.name) && node.arguments.length === 1 &&
      t.isIdentifier(node.arguments[0], {name: machine.states});
}

// `true`, or `!0` as minified.
function isTrue(node) {
  return t.isBooleanLiteral(node, {value: true}) ||
      (t.isUnaryExpression(node, {operator: '!'}) && t.isNumericLiteral(node.argument, {value: 0}));
}

function isUndefined(node) {
  return t.isIdentifier(node, {name: 'undefined'}) ||
      (t.isUnaryExpression(node, {operator: 'void'}) && t.isNumericLiteral(node.argument));
}

// The machine a function is, or null: its parameter names, end state,
// switch and label. A function declaration, or a function assigned to a
// variable once, as one moved into an outer machine comes back from it.
function machineOf(path, helpers) {
  const node = path.node;
  let name;
  let statement;
  if (path.isFunctionDeclaration()) {
    name = node.id && node.id.name;
    statement = path;
  } else if (path.isFunctionExpression() && !node.id &&
             path.parentPath.isAssignmentExpression({operator: '='}) && path.key === 'right' &&
             t.isIdentifier(path.parent.left) && path.parentPath.parentPath.isExpressionStatement()) {
    name = path.parent.left.name;
    statement = path.parentPath.parentPath;
    statement = madeOnFirstCall(statement, name) || statement;
  }
  if (!name || node.async || node.generator || !Array.isArray(statement.container)) return null;
  const params = node.params;
  if (params.length < 3 || params.length > 4 || !t.isIdentifier(params[0]) ||
      !t.isAssignmentPattern(params[1]) || !t.isIdentifier(params[1].left) ||
      !t.isObjectExpression(params[1].right) || !t.isIdentifier(params[2]) ||
      (params[3] && !t.isIdentifier(params[3]))) {
    return null;
  }
  const body = node.body.body;
  if (!t.isWhileStatement(body[0]) || body.length > 2 ||
      (body.length === 2 && !(t.isReturnStatement(body[1]) &&
                              (!body[1].argument || isUndefined(body[1].argument))))) {
    return null;
  }
  const machine = {
    path, helpers, name, statement,
    states: params[0].name,
    scope: params[1].left.name,
    scopeInit: params[1].right,
    runtime: params[2].name,
    arg: params[3] ? params[3].name : null,
  };
  machine.names = new Set([name, machine.states, machine.scope, machine.runtime]);
  if (machine.arg) machine.names.add(machine.arg);
  const loop = body[0];
  if (!t.isBinaryExpression(loop.test, {operator: '!=='}) || !isSumOf(loop.test.left, machine)) {
    return null;
  }
  machine.end = numberOf(loop.test.right);
  if (machine.end === undefined) return null;
  let inner = loop.body;
  if (t.isBlockStatement(inner) && inner.body.length === 1) inner = inner.body[0];
  if (t.isLabeledStatement(inner)) {
    machine.label = inner.label.name;
    inner = inner.body;
  }
  if (!t.isSwitchStatement(inner) || !isSumOf(inner.discriminant, machine)) return null;
  machine.cases = inner.cases;
  return machine;
}

// `if (!main) { main = function ... }` around the assignment `statement`:
// a function that keeps its machine in a parameter of its own, made on its
// first call. The `if`, or null.
function madeOnFirstCall(statement, name) {
  let holder = statement.parentPath;
  if (holder.isBlockStatement()) {
    if (holder.node.body.length !== 1) return null;
    holder = holder.parentPath;
  }
  if (!holder.isIfStatement() || holder.node.alternate ||
      !t.isUnaryExpression(holder.node.test, {operator: '!'}) ||
      !t.isIdentifier(holder.node.test.argument, {name})) {
    return null;
  }
  return holder;
}

// ---- Evaluating with the states known --------------------------------------

function isPrimitive(value) {
  return typeof value === 'number' || typeof value === 'string' || typeof value === 'boolean';
}

// The value of `node` with the states `values`, as {value}; undefined when
// it reads anything else. A state index that is not known throws.
function evaluate(node, machine, values) {
  if (t.isNumericLiteral(node) || t.isStringLiteral(node) || t.isBooleanLiteral(node)) {
    return {value: node.value};
  }
  if (t.isMemberExpression(node) && t.isIdentifier(node.object, {name: machine.states})) {
    const index = node.computed ? evaluate(node.property, machine, values) : undefined;
    if (!index || typeof index.value !== 'number' || !Number.isInteger(index.value) ||
        index.value < 0 || index.value >= values.length) {
      fail('a state read by an index not known');
    }
    return {value: values[index.value]};
  }
  if (t.isUnaryExpression(node)) {
    const argument = evaluate(node.argument, machine, values);
    if (!argument) return undefined;
    switch (node.operator) {
      case '-': return {value: -argument.value};
      case '+': return {value: +argument.value};
      case '!': return {value: !argument.value};
      case '~': return {value: ~argument.value};
    }
    return undefined;
  }
  if (t.isBinaryExpression(node)) {
    const left = evaluate(node.left, machine, values);
    if (!left) return undefined;
    const right = evaluate(node.right, machine, values);
    if (!right) return undefined;
    const value = arithmetic(node.operator, left.value, right.value) ??
        comparison(node.operator, left.value, right.value);
    return value === undefined ? undefined : {value};
  }
  if (t.isLogicalExpression(node)) {
    const left = evaluate(node.left, machine, values);
    if (!left) return undefined;
    if (node.operator === '&&' ? !left.value : node.operator === '||' ? left.value : false) {
      return left;
    }
    if (node.operator === '??') return left;
    return evaluate(node.right, machine, values);
  }
  if (isSumOf(node, machine)) return {value: values.reduce((a, b) => a + b, 0)};
  if (t.isCallExpression(node) && t.isIdentifier(node.callee) &&
      machine.helpers.xors.has(node.callee.name) && node.arguments.length === 3) {
    const args = node.arguments.map((a) => evaluate(a, machine, values));
    if (args.some((a) => !a || typeof a.value !== 'number' || !Number.isInteger(a.value))) {
      return undefined;
    }
    const strings = machine.helpers.xors.get(node.callee.name);
    return {value: xorDecode(strings, args[0].value, args[1].value, args[2].value)};
  }
  return undefined;
}

// Calls `visit(node, parent, key)` on `node` and what it holds, skipping what
// `visit` returns false for.
function walk(node, visit, parent, key) {
  if (!node || typeof node.type !== 'string') return;
  if (visit(node, parent, key) === false) return;
  for (const field of t.VISITOR_KEYS[node.type] || []) {
    const child = node[field];
    if (Array.isArray(child)) {
      for (const item of child) walk(item, visit, node, field);
    } else {
      walk(child, visit, node, field);
    }
  }
}

function literalNode(value) {
  if (typeof value === 'string') return t.stringLiteral(value);
  if (typeof value === 'boolean') return t.booleanLiteral(value);
  if (!Number.isFinite(value) || Object.is(value, -0)) fail('a literal with no exact form');
  return value < 0 ? t.unaryExpression('-', t.numericLiteral(-value)) : t.numericLiteral(value);
}

// The nodes under `node` that name the states, and `node` itself if it does.
function statesReaders(node, machine) {
  const readers = new Set();
  const mark = (inner) => {
    // A wrapper's arguments may take the name of the states.
    if (wrapperOf(inner, machine)) return false;
    let reads = t.isIdentifier(inner, {name: machine.states});
    for (const field of t.VISITOR_KEYS[inner.type] || []) {
      const child = inner[field];
      if (Array.isArray(child)) {
        for (const item of child) {
          if (item && typeof item.type === 'string' && mark(item)) reads = true;
        }
      } else if (child && typeof child.type === 'string' && mark(child)) {
        reads = true;
      }
    }
    if (reads) readers.add(inner);
    return reads;
  };
  mark(node);
  return readers;
}

// A copy of `node` with every expression on the states written as the
// literal it computes.
function substitute(node, machine, values) {
  const copy = t.cloneNode(node, true, true);
  const readers = statesReaders(copy, machine);
  if (!readers.size) return copy;
  const replace = (inner) => {
    if (!readers.has(inner)) return inner;
    if (t.isExpression(inner)) {
      const known = evaluate(inner, machine, values);
      if (known) {
        if (!isPrimitive(known.value)) fail('a value that is no literal');
        return literalNode(known.value);
      }
      if (t.isIdentifier(inner)) fail('the states named as a whole');
    }
    for (const field of t.VISITOR_KEYS[inner.type] || []) {
      const child = inner[field];
      if (Array.isArray(child)) {
        for (let i = 0; i < child.length; i += 1) {
          if (child[i] && typeof child[i].type === 'string') child[i] = replace(child[i]);
        }
      } else if (child && typeof child.type === 'string') {
        inner[field] = replace(child);
      }
    }
    return inner;
  };
  return replace(copy);
}

// ---- Running the cases -----------------------------------------------------

// What a statement does to the machine: 'break' when it leaves the case for
// the next state, 'update' when it changes the states, null otherwise. A
// statement that mixes either with anything else throws.
function isStateTarget(node, machine) {
  return t.isMemberExpression(node) && t.isIdentifier(node.object, {name: machine.states});
}

function isUpdate(node, machine) {
  const parts = t.isSequenceExpression(node) ? node.expressions : [node];
  return parts.every((part) => t.isAssignmentExpression(part) &&
      ['=', '+=', '-='].includes(part.operator) && isStateTarget(part.left, machine));
}

// Whether a statement (a whole one, not a state update or a jump) reaches
// the machine itself: a jump out of the case, a change of the states.
function reachesMachine(statement, machine) {
  let reaches = false;
  const visit = (node, depth) => {
    if (reaches || !node || typeof node.type !== 'string') return;
    if (t.isFunction(node)) {
      // Its own states would be another machine's; a function that names
      // ours is checked by what it reads.
      return;
    }
    if (t.isBreakStatement(node)) {
      if (node.label ? node.label.name === machine.label : depth.breaks === 0) reaches = true;
      return;
    }
    if (t.isContinueStatement(node)) {
      if (!node.label && depth.loops === 0) reaches = true;
      return;
    }
    if ((t.isAssignmentExpression(node) && isStateTarget(node.left, machine)) ||
        (t.isUpdateExpression(node) && isStateTarget(node.argument, machine))) {
      reaches = true;
      return;
    }
    const loop = t.isLoop(node);
    const inner = loop ? {breaks: depth.breaks + 1, loops: depth.loops + 1}
        : t.isSwitchStatement(node) ? {breaks: depth.breaks + 1, loops: depth.loops} : depth;
    for (const field of t.VISITOR_KEYS[node.type] || []) {
      const child = node[field];
      if (Array.isArray(child)) {
        for (const item of child) visit(item, inner);
      } else {
        visit(child, inner);
      }
    }
  };
  visit(statement, {breaks: 0, loops: 0});
  if (!reaches) {
    // Writes to the states inside a function of the case, or states passed
    // around whole, would be beyond this reading.
    walk(statement, (node, parent, key) => {
      // A wrapper's arguments may take the name of the states.
      if (wrapperOf(node, machine)) return false;
      if (t.isIdentifier(node, {name: machine.states}) &&
          !(t.isMemberExpression(parent) && key === 'object')) {
        reaches = true;
      }
      return !reaches;
    });
  }
  return reaches;
}

function armStatements(node) {
  if (!node) return [];
  return t.isBlockStatement(node) ? node.body : [node];
}

function declaresLexically(statements) {
  return statements.some((s) => (t.isVariableDeclaration(s) && s.kind !== 'var') ||
      t.isClassDeclaration(s) || t.isFunctionDeclaration(s));
}

// The flow of the statements from `index` on with the states `values`:
// {body, exit}, exit one of {goto: values}, {return: node}, {stop: true}
// (a throw) or {branch: test, then: flow, else: flow}.
function runStatements(statements, index, machine, values, budget) {
  const body = [];
  for (let i = index; i < statements.length; i += 1) {
    if ((budget.steps -= 1) < 0) fail('too long');
    const statement = statements[i];
    if (t.isEmptyStatement(statement)) continue;
    if (t.isBreakStatement(statement) &&
        (!statement.label || statement.label.name === machine.label)) {
      return {body, exit: {goto: values}};
    }
    if (t.isContinueStatement(statement) && !statement.label) {
      return {body, exit: {goto: values}};
    }
    if (t.isExpressionStatement(statement) && isUpdate(statement.expression, machine)) {
      const parts = t.isSequenceExpression(statement.expression)
          ? statement.expression.expressions : [statement.expression];
      for (const part of parts) {
        const index = evaluate(part.left.property, machine, values);
        if (!part.left.computed || !index || !Number.isInteger(index.value) ||
            index.value < 0 || index.value >= values.length) {
          fail('a state written by an index not known');
        }
        const right = evaluate(part.right, machine, values);
        if (!right || typeof right.value !== 'number') fail('a state set to a value not known');
        const old = values[index.value];
        values[index.value] = part.operator === '=' ? right.value
            : part.operator === '+=' ? old + right.value : old - right.value;
      }
      continue;
    }
    if (t.isReturnStatement(statement)) {
      if (reachesMachine(statement, machine)) fail('a return that changes the states');
      return {body, exit: {return: substitute(statement, machine, values)}};
    }
    if (t.isIfStatement(statement)) {
      const rest = statements.slice(i + 1);
      const thenArm = armStatements(statement.consequent);
      const elseArm = armStatements(statement.alternate);
      const controls = reachesMachine(statement, machine);
      const known = evaluate(statement.test, machine, values);
      if (known && controls) {
        const arm = known.value ? thenArm : elseArm;
        if (declaresLexically(arm)) fail('a block with declarations of its own');
        const flow = runStatements(arm.concat(rest), 0, machine, values, budget);
        return {body: body.concat(flow.body), exit: flow.exit};
      }
      if (controls) {
        if (declaresLexically(thenArm) || declaresLexically(elseArm)) {
          fail('a block with declarations of its own');
        }
        const test = substitute(statement.test, machine, values);
        return {
          body,
          exit: {
            branch: test,
            then: runStatements(thenArm.concat(rest), 0, machine, values.slice(), budget),
            else: runStatements(elseArm.concat(rest), 0, machine, values.slice(), budget),
          },
        };
      }
    }
    if (reachesMachine(statement, machine)) fail('a statement that leaves the case');
    body.push(substitute(statement, machine, values));
    if (t.isThrowStatement(statement)) return {body, exit: {stop: true}};
  }
  // Past the last case: the loop goes round with the same states.
  return {body, exit: {goto: values}};
}

// The flow of the case the states pick, or {end: true} past the machine.
function runState(machine, values, budget) {
  const sum = values.reduce((a, b) => a + b, 0);
  if (sum === machine.end) return {body: [], exit: {end: true}};
  let picked = -1;
  let fallback = -1;
  for (let i = 0; i < machine.cases.length; i += 1) {
    const test = machine.cases[i].test;
    if (!test) {
      fallback = i;
      continue;
    }
    const known = evaluate(test, machine, values);
    if (!known) fail('a case test not known');
    if (known.value === sum) {
      picked = i;
      break;
    }
  }
  if (picked < 0) picked = fallback;
  if (picked < 0) fail('no case for a state');
  const statements = [];
  for (let i = picked; i < machine.cases.length; i += 1) {
    statements.push(...machine.cases[i].consequent);
  }
  return runStatements(statements, 0, machine, values.slice(), budget);
}

// ---- Putting the flow back in order ---------------------------------------

const EXIT = {exit: {end: true}, body: []};

// The first flow of an entry, with every flow it reaches linked to what
// follows it (`next`); the flows of states are shared by the machine's
// entries.
function buildGraph(machine, start, budget) {
  const flowOf = (values) => {
    const key = values.join(',');
    let flow = machine.flows.get(key);
    if (!flow) {
      if (machine.flows.size >= MAX_STATES) fail('too many states');
      flow = runState(machine, values, budget);
      machine.flows.set(key, flow);
    }
    return flow;
  };
  const link = (flow) => {
    if (flow.next) return;
    const exit = flow.exit;
    if (exit.goto) {
      flow.next = [flowOf(exit.goto)];
    } else if (exit.branch) {
      link(exit.then);
      link(exit.else);
      flow.next = [exit.then, exit.else];
    } else {
      flow.next = [EXIT];
    }
  };
  const first = flowOf(start);
  const pending = [first];
  const seen = new Set();
  while (pending.length) {
    const flow = pending.pop();
    if (flow === EXIT || seen.has(flow)) continue;
    seen.add(flow);
    link(flow);
    pending.push(...flow.next);
  }
  return first;
}

// The flow every path from `flow` passes through before the end: where the
// two arms of a branch meet.
function postDominators(flow, memo, visiting) {
  if (flow === EXIT) return [EXIT];
  if (memo.has(flow)) return memo.get(flow);
  if (visiting.has(flow)) fail('a loop of states');
  visiting.add(flow);
  const chains = flow.next.map((n) => postDominators(n, memo, visiting));
  visiting.delete(flow);
  let chain = chains[0];
  for (const other of chains.slice(1)) {
    const set = new Set(other);
    chain = chain.filter((f) => set.has(f));
  }
  const result = [flow].concat(chain);
  memo.set(flow, result);
  return result;
}

// The statements from `flow` up to `stop`.
function emit(flow, stop, state) {
  const out = [];
  while (flow !== stop && flow !== EXIT) {
    if ((state.emitted += 1) > MAX_EMITTED) fail('too much code');
    out.push(...flow.body.map((s) => t.cloneNode(s, true)));
    const exit = flow.exit;
    if (exit.return) {
      out.push(t.cloneNode(exit.return, true));
      break;
    }
    if (exit.stop || exit.end) break;
    if (exit.goto) {
      flow = flow.next[0];
      continue;
    }
    const join = postDominators(flow, state.memo, new Set())[1];
    const thenCode = emit(exit.then, join, state);
    const elseCode = emit(exit.else, join, state);
    if (thenCode.length || elseCode.length) {
      out.push(thenCode.length
          ? t.ifStatement(exit.branch, t.blockStatement(thenCode),
                          elseCode.length ? t.blockStatement(elseCode) : null)
          : t.ifStatement(t.unaryExpression('!', exit.branch), t.blockStatement(elseCode)));
    } else {
      out.push(t.expressionStatement(exit.branch));
    }
    flow = join;
  }
  return out;
}

// The code of the machine run from the states `start`.
function entryCode(machine, start) {
  const first = buildGraph(machine, start, machine.budget);
  postDominators(first, machine.memo, new Set());
  return emit(first, EXIT, {emitted: 0, memo: machine.memo});
}

// ---- Entries -----------------------------------------------------------------

// The numbers of `[...slice(0, 13), 646, ...]`, or undefined.
function startStates(node, machine) {
  if (!t.isArrayExpression(node)) return undefined;
  const values = [];
  for (const element of node.elements) {
    const number = numberOf(element);
    if (number !== undefined) {
      values.push(number);
      continue;
    }
    if (!t.isSpreadElement(element)) return undefined;
    const call = element.argument;
    if (!t.isCallExpression(call) || !t.isIdentifier(call.callee) ||
        !machine.helpers.slices.has(call.callee.name) || call.arguments.length !== 2) {
      return undefined;
    }
    const [from, to] = call.arguments.map(numberOf);
    if (from === undefined || to === undefined) return undefined;
    values.push(...machine.helpers.slices.get(call.callee.name).slice(from, to));
  }
  return values;
}

// `function (...args) { return main([...], {...}, runtime, args); }` as
// {states, scope, rest}, or null.
function wrapperOf(node, machine) {
  if (!t.isFunctionExpression(node) || node.async || node.generator || node.id ||
      node.params.length !== 1 || !t.isRestElement(node.params[0]) ||
      !t.isIdentifier(node.params[0].argument) || node.body.body.length !== 1 ||
      !t.isReturnStatement(node.body.body[0])) {
    return null;
  }
  const call = node.body.body[0].argument;
  const rest = node.params[0].argument.name;
  if (!t.isCallExpression(call) || !t.isIdentifier(call.callee, {name: machine.name}) ||
      call.arguments.length !== 4 || !t.isObjectExpression(call.arguments[1]) ||
      !t.isIdentifier(call.arguments[2], {name: machine.runtime}) ||
      !t.isIdentifier(call.arguments[3], {name: rest})) {
    return null;
  }
  const states = startStates(call.arguments[0], machine);
  return states ? {states, scope: call.arguments[1], rest} : null;
}

// Returns that end the code, as `return (done = true, value)` in a function
// whose body was flattened, or the program's last expression: `rewrite`
// gives what stands in their place. Any other return of the code throws.
function rewriteReturns(code, rewrite) {
  const tail = (statements) => {
    const last = statements[statements.length - 1];
    if (t.isReturnStatement(last)) {
      const replacement = rewrite(last, statements);
      statements.splice(statements.length - 1, 1, ...replacement);
    } else if (t.isIfStatement(last)) {
      tail(last.consequent.body);
      if (last.alternate) tail(last.alternate.body);
    }
  };
  tail(code);
  for (const statement of code) {
    walk(statement, (node) => {
      if (t.isFunction(node)) return false;
      if (t.isReturnStatement(node) && !node.rewritten) fail('a return before the end');
      return true;
    });
  }
}

function renameIn(code, from, to) {
  for (const statement of code) {
    walk(statement, (node) => {
      if (t.isIdentifier(node) && from.has(node.name)) node.name = from.get(node.name);
      return true;
    });
  }
}

// The code of the entry at `states`, its scope object named `scopeName` and
// the arguments `argName`, with the entries of moved functions in it made
// into the functions' bodies.
function buildEntry(machine, states, scopeName, argName, depth) {
  if (depth > 64) fail('functions nested too deep');
  const code = entryCode(machine, states);
  const names = new Map([[machine.scope, scopeName]]);
  if (machine.arg) names.set(machine.arg, argName || 'undefined');
  renameIn(code, names);
  for (const statement of code) {
    walk(statement, (node, parent, key) => {
      const wrapper = wrapperOf(node, machine);
      if (!wrapper) return true;
      const inner = machine.newName('scope');
      const rest = machine.names.has(wrapper.rest) ? machine.newName('args') : wrapper.rest;
      node.params = [t.restElement(t.identifier(rest))];
      const body = buildEntry(machine, wrapper.states, inner, rest, depth + 1);
      node.body = t.blockStatement([
        t.variableDeclaration('const', [
          t.variableDeclarator(t.identifier(inner), wrapper.scope)]),
        ...body,
      ]);
      void parent;
      void key;
      return false;
    });
  }
  // Nothing of the machine may be left in the code.
  const own = machine.names;
  for (const statement of code) {
    walk(statement, (node) => {
      if (t.isIdentifier(node) && own.has(node.name)) fail('the machine named in its code');
      return true;
    });
  }
  return code;
}

// Functions inside the machine may declare a name of the machine's own
// (renaming gives out the same few names everywhere). Such a binding takes
// a new name of its own, which changes nothing it does, so that a name in
// the machine's code means the machine's. Not where `with` or a direct
// eval could look a name up by its text.
function renameShadowingNames(machine) {
  const own = machine.names;
  const scope = machine.path.scope;
  const shadowing = new Set();
  let dynamic = false;
  machine.path.get('body').traverse({
    WithStatement(path) {
      dynamic = true;
      path.stop();
    },
    CallExpression(path) {
      if (t.isIdentifier(path.node.callee, {name: 'eval'})) {
        dynamic = true;
        path.stop();
      }
    },
    Identifier(path) {
      if (!own.has(path.node.name)) return;
      const binding = path.scope.getBinding(path.node.name);
      if (!binding || binding === scope.getBinding(path.node.name)) return;
      if (binding.kind === 'param' && wrapperOf(binding.scope.block, machine)) return;
      shadowing.add(binding);
    },
  });
  if (dynamic || !shadowing.size) return;
  for (const binding of shadowing) {
    const name = binding.identifier.name;
    binding.scope.rename(name, machine.newName(name));
  }
  treeChanged();
}

// Whether every name of the machine's own (its parameters, its function)
// is read as the machine's everywhere in it (no inner function declares the
// same name).
function namesAreOwn(machine) {
  const own = machine.names;
  const scope = machine.path.scope;
  let clean = true;
  machine.path.get('body').traverse({
    Identifier(path) {
      if (!own.has(path.node.name)) return;
      const binding = path.scope.getBinding(path.node.name);
      if (binding === scope.getBinding(path.node.name)) return;
      // A wrapper's arguments may take a name of the machine's.
      if (binding && binding.kind === 'param' && wrapperOf(binding.scope.block, machine)) return;
      clean = false;
      path.stop();
    },
  });
  return clean;
}

// `name = value;` as {name, value}, or null.
function assignmentOf(statement) {
  if (!statement.isExpressionStatement()) return null;
  const expression = statement.node.expression;
  if (!t.isAssignmentExpression(expression, {operator: '='}) || !t.isIdentifier(expression.left)) {
    return null;
  }
  return {name: expression.left.name, value: expression.right};
}

// `var name = value;` (one declarator) or `name = value;` as {name, value},
// or null.
function settingOf(statement) {
  if (statement.isVariableDeclaration()) {
    const declarators = statement.node.declarations;
    if (declarators.length !== 1 || !t.isIdentifier(declarators[0].id)) return null;
    return {name: declarators[0].id.name, value: declarators[0].init};
  }
  return assignmentOf(statement);
}

// `if (done) return result;`, maybe with `else return undefined;`.
function isResultReturn(statement, done, result) {
  if (!statement.isIfStatement() || !t.isIdentifier(statement.node.test, {name: done})) return false;
  const returned = armStatements(statement.node.consequent);
  const otherwise = armStatements(statement.node.alternate);
  return returned.length === 1 && t.isReturnStatement(returned[0]) &&
      t.isIdentifier(returned[0].argument, {name: result}) &&
      (otherwise.length === 0 ||
       (otherwise.length === 1 && t.isReturnStatement(otherwise[0]) &&
        (!otherwise[0].argument || isUndefined(otherwise[0].argument))));
}

// The entries outside the machine: `main([...]);` at the top of the
// program, or in a function `var done; var result = main([...]);
// if (done) return result;` (or the same as assignments), as {statements,
// states, done}. Calls inside the machine must be wrappers. Null when a
// reference is none of these.
function outerEntries(machine) {
  const binding = machine.path.parentPath.scope.getBinding(machine.name);
  if (!binding) return null;
  const ownAssignment = machine.statement !== machine.path;
  if (binding.constantViolations.length !== (ownAssignment ? 1 : 0) ||
      (ownAssignment && binding.constantViolations[0].node !== machine.path.parent)) {
    return null;
  }
  const list = machine.statement.parentPath;
  const top = topOf(machine.path.findParent((p) => p.isProgram()));
  const entries = [];
  for (const ref of binding.referencePaths) {
    if (machine.statement.isIfStatement() && ref.parent === machine.statement.node.test) continue;
    if (machine.path.isAncestor(ref)) {
      if (!wrapperOf(ref.parentPath.parentPath.parentPath.parent, machine)) return null;
      continue;
    }
    const call = ref.parentPath;
    if (!call.isCallExpression() || ref.key !== 'callee' || call.node.arguments.length !== 1) {
      return null;
    }
    const states = startStates(call.node.arguments[0], machine);
    if (!states) return null;
    let holder = call.parentPath;
    if (holder.isExpressionStatement() && holder.parentPath.node === top.node &&
        list.node === top.node) {
      entries.push({statements: [holder], states, done: null});
      continue;
    }
    // `return main([...])` as the last deed of the function the program
    // is made of: the machine's returns are that function's.
    if (holder.isReturnStatement() && holder.parentPath.node === top.node &&
        list.node === top.node && !top.isProgram() && onlyDeclarationsAfter(holder)) {
      entries.push({statements: [holder], states, done: null, returns: true});
      continue;
    }
    let merged = null;
    if (holder.isVariableDeclarator()) {
      const declarators = holder.parent.declarations;
      // `var done, result = main([...]);`, as minified.
      if (declarators.length === 2 && declarators[1] === holder.node &&
          t.isIdentifier(declarators[0].id) && !declarators[0].init &&
          t.isIdentifier(holder.node.id)) {
        merged = {name: declarators[0].id.name, result: holder.node.id.name};
      }
      holder = holder.parentPath;
    } else if (holder.isAssignmentExpression()) {
      holder = holder.parentPath;
    }
    if (merged) {
      const after = holder.getSibling(holder.key + 1);
      const entry = mergedEntry(machine, holder, after, merged, states);
      if (!entry) return null;
      entries.push(entry);
      continue;
    }
    const setting = holder.node && settingOf(holder);
    if (!setting || setting.value !== call.node || holder.parentPath !== list ||
        !Array.isArray(holder.container)) {
      return null;
    }
    const before = holder.getSibling(holder.key - 1);
    const after = holder.getSibling(holder.key + 1);
    const flagSetting = before.node && settingOf(before);
    if (!flagSetting || (flagSetting.value && !isUndefined(flagSetting.value)) ||
        !after.node || !isResultReturn(after, flagSetting.name, setting.name)) {
      return null;
    }
    const done = flagSetting.name;
    const result = holder.scope.getBinding(setting.name);
    const flag = holder.scope.getBinding(done);
    const inMachine = (p) => machine.path.isAncestor(p);
    if (!result || result.references !== 1 ||
        result.constantViolations.some((c) => c.parentPath !== holder) ||
        !flag || flag.referencePaths.some((r) => !inMachine(r) && !after.isAncestor(r)) ||
        flag.constantViolations.some((c) => !inMachine(c) && c.parentPath !== before)) {
      return null;
    }
    entries.push({statements: [before, holder, after], states, done, names: [done, setting.name]});
  }
  return entries;
}

// Whether nothing that runs follows a statement in its list.
function onlyDeclarationsAfter(statement) {
  const list = statement.container;
  return list.slice(statement.key + 1).every((node) => t.isFunctionDeclaration(node));
}

// Every return of the code from a flattened function, `return (done =
// true, value)` (or `done = true; return value;` as webcrack writes it),
// becomes `return value;`. Any other return throws.
function rewriteFlaggedReturns(code, done) {
  const isFlag = (statement) => t.isExpressionStatement(statement) &&
      t.isAssignmentExpression(statement.expression, {operator: '='}) &&
      t.isIdentifier(statement.expression.left, {name: done}) &&
      isTrue(statement.expression.right);
  const rewrite = (statement, previous) => {
    let value = flaggedValue(statement, done);
    if (value === undefined) {
      if (!previous) fail('a return without its flag');
      value = statement.argument || t.identifier('undefined');
    }
    return t.returnStatement(value);
  };
  const visit = (node) => {
    if (!node || typeof node.type !== 'string' || t.isFunction(node)) return;
    for (const field of t.VISITOR_KEYS[node.type] || []) {
      const child = node[field];
      if (Array.isArray(child)) {
        visitList(child);
      } else if (t.isReturnStatement(child)) {
        node[field] = rewrite(child, false);
      } else {
        visit(child);
      }
    }
  };
  const visitList = (list) => {
    for (let i = 0; i < list.length; i += 1) {
      if (t.isReturnStatement(list[i])) {
        const flagged = i > 0 && isFlag(list[i - 1]);
        list[i] = rewrite(list[i], flagged);
        if (flagged) {
          list.splice(i - 1, 1);
          i -= 1;
        }
      } else {
        visit(list[i]);
      }
    }
  };
  visitList(code);
}

// The entry `var done, result = main([...]); if (done) return result;`,
// or null.
function mergedEntry(machine, declaration, after, names, states) {
  if (declaration.parentPath !== machine.statement.parentPath || !after.node ||
      !isResultReturn(after, names.name, names.result)) {
    return null;
  }
  const result = declaration.scope.getBinding(names.result);
  const flag = declaration.scope.getBinding(names.name);
  const inMachine = (p) => machine.path.isAncestor(p);
  if (!result || result.references !== 1 || result.constantViolations.length ||
      !flag || flag.referencePaths.some((r) => !inMachine(r) && !after.isAncestor(r)) ||
      flag.constantViolations.some((c) => !inMachine(c))) {
    return null;
  }
  return {statements: [declaration, after], states, done: names.name,
          names: [names.name, names.result]};
}

// `return (done = true, value)`, the way a flattened function returns.
function flaggedValue(statement, done) {
  const argument = statement.argument;
  if (!t.isSequenceExpression(argument) || argument.expressions.length < 2) return undefined;
  const [flag, ...rest] = argument.expressions;
  if (!t.isAssignmentExpression(flag, {operator: '='}) ||
      !t.isIdentifier(flag.left, {name: done}) || !isTrue(flag.right)) {
    return undefined;
  }
  // `return (done = true, x = [a, b], value)`: what else the return does
  // stays with it.
  return rest.length === 1 ? rest[0] : t.sequenceExpression(rest);
}

function declaresAnything(code) {
  let declares = false;
  for (const statement of code) {
    walk(statement, (node) => {
      if (t.isFunction(node)) {
        if (t.isFunctionDeclaration(node)) declares = true;
        return false;
      }
      if (t.isDeclaration(node) || t.isThisExpression(node)) declares = true;
      return !declares;
    });
  }
  return declares;
}

// Whether anything inside the machine declares a name of the machine's own,
// or may look a name up by its text (`with`, a direct eval): only then are
// its names worth resolving through scopes.
function mayShadowOwnNames(machine) {
  return someNode(machine.path.node.body, (node, ancestors) => {
    if (t.isWithStatement(node) ||
        (t.isCallExpression(node) && t.isIdentifier(node.callee, {name: 'eval'}))) {
      return true;
    }
    return t.isIdentifier(node) && machine.names.has(node.name) && ancestors.length > 0 &&
        t.isBinding(node, ancestors[ancestors.length - 1], ancestors[ancestors.length - 2]);
  });
}

// The machine put back in order at each of its entries, or why not.
function undoMachine(machine) {
  if (mayShadowOwnNames(machine)) {
    renameShadowingNames(machine);
    if (!namesAreOwn(machine)) fail('names of the machine declared inside it');
  }
  const entries = outerEntries(machine);
  if (!entries || !entries.length) fail('an entry of an unknown shape');
  const length = entries[0].states.length;
  machine.flows = new Map();
  machine.memo = new Map();
  machine.budget = {steps: 200000};
  const replacements = [];
  for (const entry of entries) {
    if (entry.states.length !== length) fail('entries of different lengths');
    const scopeName = machine.newName('scope');
    const code = buildEntry(machine, entry.states, scopeName, null, 0);
    if (entry.done) {
      rewriteFlaggedReturns(code, entry.done);
    } else if (entry.returns) {
      if (declaresAnything(code)) fail('declarations at the top of the function');
    } else {
      rewriteReturns(code, (last) =>
        (last.argument ? [t.expressionStatement(last.argument)] : []));
      if (declaresAnything(code)) fail('declarations at the top of the program');
    }
    code.unshift(t.variableDeclaration('var', [
      t.variableDeclarator(t.identifier(scopeName), t.cloneNode(machine.scopeInit, true))]));
    replacements.push([entry, code]);
  }
  const list = machine.statement.parentPath;
  for (const [entry, code] of replacements) {
    entry.statements[0].replaceWithMultiple(code);
    for (const statement of entry.statements.slice(1)) statement.remove();
  }
  machine.statement.remove();
  // The variables the machine and its entries were kept in, as an outer
  // machine left them, go when nothing else names them.
  const names = new Set([machine.name]);
  for (const entry of entries) (entry.names || []).forEach((n) => names.add(n));
  const counts = nameCounts(list.node);
  for (const statement of list.get('body')) {
    if (!statement.isVariableDeclaration()) continue;
    for (const declarator of statement.get('declarations')) {
      const id = declarator.node.id;
      if (t.isIdentifier(id) && names.has(id.name) && !declarator.node.init &&
          counts.get(id.name) === 1) {
        declarator.remove();
      }
    }
  }
}

// How many times each name stands in `node`.
function nameCounts(node) {
  const counts = new Map();
  walk(node, (inner) => {
    if (t.isIdentifier(inner)) counts.set(inner.name, (counts.get(inner.name) || 0) + 1);
    return true;
  });
  return counts;
}

// The machines' helpers (and js-confuser's hash, which keys nothing left)
// once nothing else uses them: every reference of the names they declare
// is inside helpers that go too. Bindings, not names, since renaming gives
// the same few names to everything.
function removeHelpers(programPath, helpers) {
  programPath.scope.crawl();
  const candidates = [...helpers.statements];
  const declared = (statement) => {
    const scope = statement.parentPath.scope;
    const names = statement.isFunctionDeclaration() ? [statement.node.id.name]
        : statement.node.declarations.map((d) => d.id.name);
    return names.map((name) => scope.getBinding(name));
  };
  // Needed: what code outside the helpers uses, and what a needed helper
  // uses in turn.
  const live = candidates.filter((statement) => !statement.removed);
  const needed = new Set();
  const holderOf = (ref) => live.find((statement) => statement.isAncestor(ref));
  const uses = new Map(live.map((statement) => [statement, new Set()]));
  for (const statement of live) {
    for (const binding of declared(statement)) {
      if (!binding) {
        needed.add(statement);
        continue;
      }
      for (const ref of binding.referencePaths) {
        const holder = holderOf(ref);
        if (!holder) needed.add(statement);
        else if (holder !== statement) uses.get(holder).add(statement);
      }
    }
  }
  const pending = [...needed];
  while (pending.length) {
    for (const used of uses.get(pending.pop())) {
      if (!needed.has(used)) {
        needed.add(used);
        pending.push(used);
      }
    }
  }
  for (const statement of live) {
    if (!needed.has(statement)) statement.remove();
  }
}

// Whether the text has a loop the way these machines run:
// `while (f(x) !== n) { switch (f(x)) ... }`.
function isMachineLoop(node) {
  if (!t.isWhileStatement(node) || !t.isBinaryExpression(node.test, {operator: '!=='}) ||
      !t.isCallExpression(node.test.left) || node.test.left.arguments.length !== 1 ||
      numberOf(node.test.right) === undefined) {
    return false;
  }
  let inner = node.body;
  if (t.isBlockStatement(inner) && inner.body.length === 1) inner = inner.body[0];
  if (t.isLabeledStatement(inner)) inner = inner.body;
  return t.isSwitchStatement(inner) && t.isCallExpression(inner.discriminant) &&
      generate(inner.discriminant, true) === generate(node.test.left, true);
}

// How many of those loops the tree holds.
export function countStateMachines(ast) {
  let count = 0;
  walk(ast.program, (node) => {
    if (t.isWhileStatement(node) && isMachineLoop(node)) count += 1;
    return true;
  });
  return count;
}

// Puts back in order every machine whose states are all known; gives how
// many were.
// Whether a case test can be known from the states alone: literals, the
// states, their sum and operators.
function readsOnlyStates(node, states, sums) {
  let only = true;
  walk(node, (inner, parent, key) => {
    if (t.isIdentifier(inner)) {
      const isStates = inner.name === states &&
          ((t.isMemberExpression(parent) && key === 'object') || t.isCallExpression(parent));
      const isSum = sums.has(inner.name) && t.isCallExpression(parent) && key === 'callee';
      if (!isStates && !isSum) only = false;
    } else if (!(t.isLiteral(inner) || t.isUnaryExpression(inner) || t.isBinaryExpression(inner) ||
                 t.isLogicalExpression(inner) || t.isMemberExpression(inner) ||
                 t.isCallExpression(inner))) {
      only = false;
    }
    return only;
  });
  return only;
}

// Whether the program has a function of a machine's outline whose cases
// are all known from its states: only then are its scopes worth working
// out.
function hasMachineOutline(ast, sums) {
  let found = false;
  walk(ast.program, (node) => {
    if (found) return false;
    if (!t.isFunction(node) || node.params.length < 3 || !t.isIdentifier(node.params[0]) ||
        !t.isBlockStatement(node.body) || !t.isWhileStatement(node.body.body[0])) {
      return true;
    }
    let inner = node.body.body[0].body;
    if (t.isBlockStatement(inner) && inner.body.length === 1) inner = inner.body[0];
    if (t.isLabeledStatement(inner)) inner = inner.body;
    const states = node.params[0].name;
    if (t.isSwitchStatement(inner) &&
        inner.cases.every((c) => !c.test || readsOnlyStates(c.test, states, sums))) {
      found = true;
    }
    return !found;
  });
  return found;
}

export function undoFlattenedStates(ast) {
  const sums = new Set(topStatements(ast.program)
      .filter((node) => mayBeHelper(node) && SUM_SHAPE.test(helperCode(node)))
      .map((node) => node.id.name));
  if (!sums.size || !hasMachineOutline(ast, sums)) return 0;
  freshScopes();
  const programPath = programPathOf(ast);
  const helpers = findHelpers(topOf(programPath));
  if (!helpers.sums.size) return 0;
  const machines = [];
  programPath.traverse({
    'FunctionDeclaration|FunctionExpression'(path) {
      const machine = machineOf(path, helpers);
      if (machine) machines.push(machine);
    },
  });
  let undone = 0;
  const newName = (base) => programPath.scope.generateUid(base);
  // Inner machines first: an outer one's code holds theirs.
  for (const machine of machines.reverse()) {
    machine.newName = newName;
    try {
      undoMachine(machine);
      undone += 1;
    } catch (error) {
      // Left as it is: the tree changes only once every entry is built.
      if (!(error instanceof Unresolved) && !(error instanceof TypeError)) throw error;
    }
  }
  if (undone) {
    removeHelpers(programPath, helpers);
    treeChanged();
  }
  return undone;
}
