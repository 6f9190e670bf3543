// Undoes what string-array obfuscators leave (javascript-obfuscator as sites
// run it, jsjiami.com v6 and v7, sojson's older arrays, js-confuser): string
// decoders found by behaviour and run in the sandbox, then the passes that
// their output calls for, again until nothing changes, then webcrack's own
// passes for readable forms.
import { webcrack } from 'webcrack';
import {
  generate, scopesWorkedOut, someNode, t, traverse, treeChanged, walkNodes,
} from './babel.js';
import { caseFunctionsPlugin, keepCaseFunctions } from './case_functions.js';
import { isEndlessLoop, isLineBreakPattern, mayHoldLocks, removeLockHelpers, removeLocks } from
    './confuser_locks.js';
import { inlineConstantArrays } from './constant_arrays.js';
import { removeDeadBranches } from './dead_branches.js';
import { inlineGetterArguments } from './getter_arguments.js';
import { foldLiterals } from './literal_folding.js';
import { unmaskVariables } from './masked_variables.js';
import {
  countHiddenStrings, obfuscationKind, removeStamps, removeUnusedLocals,
} from './obfuscation_kinds.js';
import { removeOpaquePredicates, removeUncalledFunctions } from './opaque_predicates.js';
import { inlineOperatorFunctions, operatorsByKey } from './operator_functions.js';
import { inlineProxyObjects } from './proxy_objects.js';
import { isSelfEmptying, unscrambleStatements } from './scrambled_statements.js';
import { guardsLeftPlugin, selfDefendingCallsPlugin } from './self_defending.js';
import { isScopeObject, unpackScopeRecords } from './scope_records.js';
import { splitSequenceStatements } from './sequence_statements.js';
import {
  countDecoderCalls, decodeStringCalls, failedDecoders, removeSpentDecoders,
} from './string_decoders.js';
import { countDispatchers, undoDispatchers } from './dispatched_functions.js';
import { undoLiftedFunctions } from './lifted_functions.js';
import { countStateMachines, undoFlattenedStates } from './flattened_states.js';
import { unflattenSwitches } from './switch_dispatch.js';

// What a string-array decoder's calls, or a stamp, look like when they are
// still there: a call with a hex number or a hex string among its arguments.
const LEFT_BEHIND =
    /[\w$]\(\s*(?:-?0x[0-9a-fA-F]+|(['"])\W?0x[0-9a-fA-F]+\1)\s*[,)]|jsjiami\.com|sojson/;


const STAMPED_KINDS = new Set(['jsjiami v6', 'jsjiami v7', 'sojson']);

// Rounds of all passes; each round that changes nothing ends the work.
const MAX_ROUNDS = 12;

// Webcrack's deobfuscation (when `deobfuscate`) and readable forms, with the
// sandbox it needs: `sandbox(code)` gives the value of code run in a fresh
// global.
const WEBCRACK_OPTIONS = {
  unminify: true,  // readable forms: true for !0, one statement per line
  unpack: false,   // bundles stay whole: their modules are not split out
  jsx: false,      // no JSX is made from React calls
  mangle: false,   // names stay as they are
};

export async function runWebcrack(code, sandbox, deobfuscate, found = {guards: 0}) {
  const result = await webcrack(code, {
    ...WEBCRACK_OPTIONS,
    deobfuscate,
    sandbox: async (setup) => sandbox(setup),
    plugins: {
      afterPrepare: [caseFunctionsPlugin(false)],
      ...(deobfuscate ? {afterUnminify: [selfDefendingCallsPlugin],
                         afterUnpack: [guardsLeftPlugin(found)]} : {}),
    },
  });
  return result.code;
}

// Runs `passes(ast)` on the tree webcrack parses for its readable forms, so
// that the text is parsed once and written once: gives what `passes` gave,
// with `code`, webcrack's text of the tree, when it made changes. Where
// decoded code still holds traps against debugging and reformatting, it goes
// through webcrack's own deobfuscator too, which takes them out: worth its
// time only there.
async function passesInWebcrack(text, sandbox, passes) {
  const stop = new Error('passes done');
  let outcome = null;
  let trapped = null;
  const plugin = () => ({
    visitor: {
      Program(path) {
        path.skip();
        const ast = path.parent;
        // Webcrack reads past syntax errors; the passes do not.
        if (ast.errors && ast.errors.length) throw ast.errors[0];
        // Reaching the program worked out its scopes.
        scopesWorkedOut();
        outcome = passes(ast);
        keepCaseFunctions(ast);
        // Webcrack's own transforms work out scopes of their own.
        traverse.cache.clear();
        if (!outcome.changes) throw stop;
        if (hasTraps(ast)) {
          trapped = generate(ast);
          throw stop;
        }
      },
    },
  });
  try {
    const result = await webcrack(text, {
      ...WEBCRACK_OPTIONS,
      deobfuscate: false,
      sandbox: async (setup) => sandbox(setup),
      plugins: {afterParse: [plugin], afterPrepare: [caseFunctionsPlugin(true)]},
    });
    return {...outcome, code: result.code};
  } catch (e) {
    if (e !== stop) throw e;
  }
  if (trapped !== null) {
    return {...outcome, code: await runWebcrack(trapped, sandbox, true)};
  }
  return outcome;
}

// What the traps against debugging and reformatting leave in decoded code:
// `debugger`, its name in pieces, the pattern that hangs a reformatted
// self-check.
function hasTraps(ast) {
  return someNode(ast, (node) => {
    if (node.type === 'DebuggerStatement') return true;
    if (node.type !== 'StringLiteral') return false;
    const value = node.value;
    return value === 'debu' || value === 'gger' || /\bdebugger\b/.test(value) ||
        value.includes('(((.+)+)+)+$');
  });
}

function isLiteral(node) {
  return t.isStringLiteral(node) || t.isNumericLiteral(node) ||
      t.isBooleanLiteral(node) || t.isNullLiteral(node) ||
      (t.isUnaryExpression(node) && isLiteral(node.argument)) ||
      (t.isArrayExpression(node) && node.elements.length === 0);
}

// Whether the statement after the declaration of `declarator` (whose
// ancestors are given) sets a member of what it declares: `var o = {};
// o.k = ...`.
function builtAfter(declarator, ancestors) {
  const declaration = ancestors[ancestors.length - 1];
  const holder = ancestors[ancestors.length - 2];
  const list = holder && (Array.isArray(holder.body) ? holder.body : holder.consequent);
  if (!t.isIdentifier(declarator.id) || !Array.isArray(list)) return false;
  const at = list.indexOf(declaration);
  const next = at >= 0 ? list[at + 1] : undefined;
  return !!next && t.isExpressionStatement(next) &&
      t.isAssignmentExpression(next.expression, {operator: '='}) &&
      t.isMemberExpression(next.expression.left) &&
      t.isIdentifier(next.expression.left.object, {name: declarator.id.name});
}

function mayBeProxyMember(property) {
  return t.isObjectMethod(property) ||
      (t.isObjectProperty(property) && (isLiteral(property.value) || t.isFunction(property.value)));
}

// An array of two or more literals as they stand before folding: js-confuser
// writes `true` as `!0x0` and keeps `undefined` among its literals. Wider
// than what the arrays' pass takes, which sees them after the folding.
function literalArray(node) {
  return t.isArrayExpression(node) && node.elements.length >= 2 &&
      node.elements.every((e) => isLiteral(e) || t.isIdentifier(e, {name: 'undefined'}));
}

// Which passes have anything to look at, found in one walk of the nodes
// alone (what costs in a pass is working out every scope of the program
// anew): each flag stands for a shape the pass needs, or something wider.
function survey(ast) {
  const found = {
    fold: false, arrays: false, proxies: false, dead: false, dispatch: false, states: false,
    scrambled: false, operators: false, dispatchers: false, lifted: false,
    predicates: false, masked: false, records: false, locks: false,
  };
  walkNodes(ast, (node, ancestors) => {
    if (t.isFunction(node)) {
      // `function (...slots)`: parameters and variables masked as one array.
      const params = node.params;
      if (params.length === 1 && t.isRestElement(params[0])) found.masked = true;
      // `function dispatch(name, flag, returnType, lengths = {...})` (its
      // variables maybe moved among the parameters after them), declared
      // or given to a variable.
      if ((t.isFunctionDeclaration(node) || t.isFunctionExpression(node)) &&
          params.length >= 4 && t.isAssignmentPattern(params[3]) &&
          t.isObjectExpression(params[3].right)) {
        found.dispatchers = true;
      }
    }
    switch (node.type) {
      case 'BinaryExpression':
        if (isLiteral(node.left) && isLiteral(node.right)) found.fold = found.dead = true;
        // `"key" in dummy`: a test on a function that has no members.
        if (node.operator === 'in' && t.isStringLiteral(node.left) &&
            t.isIdentifier(node.right)) {
          found.predicates = true;
        }
        break;
      case 'UnaryExpression':
        if (isLiteral(node.argument) || t.isArrayExpression(node.argument)) found.fold = true;
        break;
      case 'CallExpression': {
        const callee = node.callee;
        if (!t.isMemberExpression(callee)) break;
        if (t.isStringLiteral(callee.object) && callee.object.value.includes('|')) {
          found.dispatch = true;
        }
        if (t.isIdentifier(callee.object, {name: 'String'})) found.fold = true;
        break;
      }
      case 'DebuggerStatement':
        found.locks = true;
        break;
      case 'NewExpression':
        if (isLineBreakPattern(node)) found.locks = true;
        break;
      case 'WhileStatement': {
        if (isEndlessLoop(node)) found.locks = true;
        // `while (sum(states) !== 604)`: a machine of flattened states.
        const test = node.test;
        if (t.isBinaryExpression(test, {operator: '!=='}) && t.isCallExpression(test.left) &&
            test.left.arguments.length === 1 && t.isIdentifier(test.left.arguments[0])) {
          found.states = true;
        }
        break;
      }
      case 'FunctionDeclaration': {
        // `function lifted(object, [a, b])`.
        const params = node.params;
        if (params.length >= 2 && t.isIdentifier(params[0]) && t.isArrayPattern(params[1])) {
          found.lifted = true;
        }
        // `function f() { f = function () {}; }` and `function calc(op, a,
        // b) { switch (op) {...} }`.
        if (isSelfEmptying(node)) found.scrambled = true;
        if (operatorsByKey(node)) found.operators = true;
        break;
      }
      case 'IfStatement':
      case 'ConditionalExpression':
        if (isLiteral(node.test)) found.dead = true;
        break;
      case 'LogicalExpression':
        if (isLiteral(node.left)) found.dead = true;
        break;
      case 'AssignmentExpression':
        // `a = [...]` for a variable declared alone (see constant_arrays.js).
        if (node.operator === '=' && t.isIdentifier(node.left) && literalArray(node.right)) {
          found.arrays = true;
        }
        break;
      case 'VariableDeclarator': {
        const init = node.init;
        if (literalArray(init)) found.arrays = true;
        // An object some of whose members the proxy pass could put in
        // place of their reads, or one built by the statements after it.
        if (t.isObjectExpression(init) &&
            (!init.properties.length || init.properties.some(mayBeProxyMember) ||
             builtAfter(node, ancestors))) {
          found.proxies = true;
        }
        if (isScopeObject(init)) found.records = true;
        break;
      }
    }
  });
  return found;
}

function runPasses(ast, context) {
  let changes = 0;
  // Not a change of its own: only what it lets the passes undo is.
  if (splitSequenceStatements(ast)) treeChanged();
  for (let round = 0; round < MAX_ROUNDS; round += 1) {
    let changed = 0;
    let work = survey(ast);
    if (work.fold) changed += foldLiterals(ast);
    // js-confuser's locks: an integrity check would stop a function in the
    // sandbox as it stops it in reformatted code.
    if (work.locks) {
      const locks = removeLocks(ast, context.decoded > 0, context.lockHelpers);
      if (locks && context.decoded) context.locksRemoved = true;
      changed += locks;
    }
    if (work.arrays) {
      const inlined = inlineConstantArrays(ast);
      context.decoded += inlined;
      changed += inlined;
    }
    // Statements gathered into calls and operators behind a function: the
    // shapes of the passes after these come back first.
    if (work.scrambled) {
      // A shape only js-confuser makes, told by what it does.
      const unscrambled = unscrambleStatements(ast);
      if (unscrambled) context.confuser = true;
      context.decoded += unscrambled;
      changed += unscrambled;
    }
    if (work.operators) changed += inlineOperatorFunctions(ast);
    if (work.states) {
      context.statesSeen = true;
      // Once the statements gathered into calls are back (they hold the
      // machines' entries), and before the passes that work on what the
      // machines hold: put in order, it is much less code.
      const unflattened = undoFlattenedStates(ast);
      if (unflattened) {
        context.decoded += unflattened;
        changed += unflattened;
        work = survey(ast);
      }
    }
    // The scope objects of the functions the machines held, once nothing
    // but the shapes they make reads them (a machine of their own may hold
    // its states in one).
    if (context.statesSeen && work.records && unpackScopeRecords(ast)) {
      changed += 1;
      work = survey(ast);
    }
    if (work.dispatchers || work.lifted) {
      // Functions moved out of their places, once the pieces of strings
      // the dispatcher compares are whole again (hidden ones, once the
      // decoders below gave them back): before the decoders, which would
      // take a function that reads the dispatcher's arguments for one.
      const restored = (work.dispatchers ? undoDispatchers(ast) : 0) +
          (work.lifted ? undoLiftedFunctions(ast) : 0);
      // Both shapes are js-confuser's own, told by what they do.
      if (restored) context.confuser = true;
      context.decoded += restored;
      changed += restored;
    }
    const decoded = decodeStringCalls(ast, context);
    context.decoded += decoded;
    changed += decoded;
    // js-confuser's tests that never change and masked variables.
    let shapes = 0;
    if (work.predicates) {
      const predicates = removeOpaquePredicates(ast, context.neverCalled);
      if (predicates) {
        // The code that never runs goes first: it holds masked functions
        // of its own, and names the new names would have to avoid.
        removeDeadBranches(ast);
        removeUncalledFunctions(ast, context.neverCalled);
      }
      shapes += predicates;
    }
    if (work.masked) {
      shapes += unmaskVariables(ast, context.shapes + shapes > 0 || context.kind === 'js-confuser');
    }
    context.shapes += shapes;
    context.decoded += shapes;
    changed += shapes;
    // Text whose strings nothing hides is not ours to rewrite.
    if (round === 0 && !context.decoded && !context.worthRewriting) return 0;
    if (changed) work = survey(ast);
    if (work.proxies) changed += inlineProxyObjects(ast);
    if (work.dead) changed += removeDeadBranches(ast);
    // What the dropped branches alone called.
    if (context.neverCalled.size) changed += removeUncalledFunctions(ast, context.neverCalled);
    if (work.dispatch) changed += unflattenSwitches(ast);
    if (!changed) break;
    changes += changed;
  }
  changes += inlineGetterArguments(ast);
  // The locks the last round's decoding showed; `debugger` statements are
  // anti-debug's only in code that was obfuscated.
  let locks = mayHoldLocks(ast) ? removeLocks(ast, context.decoded > 0, context.lockHelpers) : 0;
  if (context.lockHelpers.size) locks += removeLockHelpers(ast, context.lockHelpers);
  changes += locks;
  // A lock may have been all that still called a decoder; js-confuser
  // gives functions decoders of their own that nothing calls.
  if (locks || context.locksRemoved || context.kind === 'js-confuser' || context.confuser) {
    const spent = removeSpentDecoders(ast, context) + removeUnusedLocals(ast);
    changes += spent;
    // A dispatcher that kept decoders of its own among its parameters or
    // variables is known by its shape once they are gone (and the function
    // that makes its wrappers unmasked, where the last round left it so).
    const work = spent ? survey(ast) : {};
    if (work.dispatchers) {
      if (work.masked) {
        changes += unmaskVariables(ast, context.shapes > 0 || context.kind === 'js-confuser');
      }
      const dispatchers = undoDispatchers(ast);
      changes += dispatchers;
      if (dispatchers) changes += removeUnusedLocals(ast);
    }
  } else if (context.decoded && countDecoderCalls(ast, context)) {
    // Calls left may stand in wrappers of a decoder that nothing calls
    // (javascript-obfuscator's dead code injection declares them).
    changes += removeSpentDecoders(ast, context);
  }
  changes += removeStamps(ast);
  return changes;
}

// Code is never all decoder: a pass that took the whole program away with
// what it undid failed, and the text stays as it was.
function emptied(code, decoded) {
  return !/\S/.test(decoded) && /\S/.test(code);
}

function emptiedResult(code, kind) {
  return {code, kind: kind || 'string array', named: true, decoded: 0, remaining: 0, machines: 0,
          failures: ['\u89e3\u5bc6\u540e\u7684\u4ee3\u7801\u662f\u7a7a\u7684']};
}

// `options.sandbox(code)` runs code in a fresh global and gives its value (it
// throws when the code fails or is stopped). `options.classic` says the text
// shows javascript-obfuscator's own marks, which webcrack knows best.
//
// Gives {code, kind, decoded, remaining, machines, failures}: the new code
// (the text itself when nothing changed), the obfuscator's name, how many
// decoder calls gave their strings back (and state machines were put back
// in order), how many of either are left, how many of those are machines,
// and why sandbox runs failed.
export async function undoObfuscation(code, options) {
  const sandbox = options.sandbox;
  const kind = obfuscationKind(code) || (options.classic ? 'javascript-obfuscator' : null);
  // `shapes` counts js-confuser's masked functions and constant tests
  // undone; `neverCalled` names the functions only such tests called.
  const context = {sandbox, kind, decoderNames: new Set(), sliceNodes: new Set(), decoded: 0,
                   shapes: 0, neverCalled: new Set(), lockHelpers: new Set()};
  let text = code;
  let changed = false;
  // Webcrack knows javascript-obfuscator's own output best. What jsjiami
  // and sojson build on it (a key on every call, stamps) it leaves as it
  // was, at the price of a whole run.
  if (options.classic && !STAMPED_KINDS.has(kind)) {
    const found = {guards: 0};
    const cracked = await runWebcrack(text, sandbox, true, found);
    changed = cracked !== text;
    text = cracked;
    if (changed && emptied(code, text)) return emptiedResult(code, kind);
    if (changed && !LEFT_BEHIND.test(text)) {
      // Webcrack knows this obfuscator best, and left nothing of it but,
      // now and then, a guard.
      return {code: text, kind, named: true, decoded: 1, remaining: found.guards, failures: []};
    }
  }
  const passes = await passesInWebcrack(text, sandbox, (ast) => {
    const {escaped, split} = countHiddenStrings(ast);
    // Escaped strings, or strings in pieces, alone are worth a rewrite (the
    // pieces are joined as literals are folded); in what an obfuscator we
    // cannot undo left, they would be the only change, at a high price.
    context.worthRewriting = options.classic || (escaped + split > 0 && !kind);
    const changes = runPasses(ast, context) +
        (context.worthRewriting || context.decoded ? escaped : 0);
    const machines = context.statesSeen ? countStateMachines(ast) : 0;
    // Dispatchers left count as what is left, as machines do.
    const dispatchers = context.confuser || context.shapes ? countDispatchers(ast) : 0;
    return {escaped, split, changes, machines: machines + dispatchers,
            remaining: countDecoderCalls(ast, context) + machines + dispatchers};
  });
  const {escaped, split, remaining, machines} = passes;
  if (passes.changes) {
    text = passes.code;
    changed = true;
  }
  if (changed && emptied(code, text)) return emptiedResult(code, kind);
  if (options.classic && changed && context.decoded === 0) {
    // Webcrack took the decoders away itself.
    context.decoded = 1;
  }
  let name = kind;
  // Shapes only js-confuser leaves, undone: its names alone may look like
  // javascript-obfuscator's (`_0x8413`), where none of that tool's marks is.
  const namesOnly = kind === 'javascript-obfuscator' && !options.classic;
  if ((!name || namesOnly) && (context.shapes || context.confuser)) name = 'js-confuser';
  if (!name) {
    name = context.decoded ? 'string array' : escaped ? 'escapes' : 'split strings';
    if (!context.decoded) context.decoded = escaped || split;
  }
  return {
    code: changed ? text : code,
    kind: name,
    named: !!kind || !!context.confuser || context.shapes > 0,
    decoded: context.decoded,
    remaining,
    machines,
    failures: failedDecoders(context),
  };
}
