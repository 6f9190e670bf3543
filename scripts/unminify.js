// 还原: readable forms for any code. webcrack's unminify passes (true for
// !0, statements for sequences, if for `a && b()`, plain numbers and
// strings...), then the passes that give back the modern syntax behind the
// helpers Babel, TypeScript and esbuild leave in transpiled code. What the
// code computes stays the same.
import { webcrack } from 'webcrack';
import { parse, t, traverse, walkNodes } from './babel.js';
import { asyncVisitor } from './helper_async.js';
import { classVisitor } from './helper_classes.js';
import { HelperCalls } from './helper_candidates.js';
import { Helpers } from './helper_functions.js';
import { spreadVisitor } from './helper_spread.js';
import { concatSpreadVisitor, mayBeConcatSpread } from './helper_spread_concat.js';
import { mayBeObjectSpread, objectSpreadVisitor } from './helper_spread_object.js';

// A syntax error with its place in the text: line from 1, column from 0.
export class ParseError extends Error {
  constructor(message, line, column) {
    super(message);
    this.line = line;
    this.column = column;
  }
}

function parseError(error) {
  const loc = error && error.loc;
  if (!loc) return error;
  const message = String(error.message).replace(/ \(\d+:\d+\)$/, '');
  return new ParseError(message, loc.line, loc.column);
}

// Which helpers' passes have anything to look at, found in one walk of
// the nodes alone (working the scopes out anew after webcrack's passes is
// what a walk with them costs): a class constructor that starts with
// check(this, C), a generator handed to a call, the strings that the
// spread helpers of Babel and its kin throw or read; the built-ins that
// the object spread helpers read (Object.getOwnPropertySymbols...) with a
// call that hands a function an object literal to fill; the names
// TypeScript's array spread helpers are kept under on the global object
// (`this.__spreadArray`), or the Array.prototype.slice that __spreadArray
// calls with a call that hands a function an array literal first. The
// calls that the spreads of objects and arrays may take are known by
// shape: `spine` holds them and the nodes above them, `calls` each of
// them with the nodes above it.
function survey(path) {
  const found = {classes: false, spreads: false, asyncs: false, objects: false, concats: false,
                 spine: new Set(), calls: []};
  const seen = {objectReads: false, objectFilled: false, slice: false, arrayFirst: false};
  const spine = found.spine;
  walkNodes(path.node, (node, ancestors) => {
    switch (node.type) {
      case 'MemberExpression': {
        if (node.computed || !t.isIdentifier(node.property)) return;
        const name = node.property.name;
        if (OBJECT_SPREAD_READS.has(name)) {
          seen.objectReads = true;
        } else if (CONCAT_SPREAD_NAMES.has(name)) {
          found.concats = true;
        } else if (name === 'slice' && t.isMemberExpression(node.object) &&
                   t.isIdentifier(node.object.property, {name: 'prototype'}) &&
                   t.isIdentifier(node.object.object, {name: 'Array'})) {
          seen.slice = true;
        }
        return;
      }
      case 'CallExpression':
        if (mayBeObjectSpread(node) || mayBeConcatSpread(node)) {
          found.calls.push({node, ancestors: ancestors.slice()});
          spine.add(node);
          // Whatever is in the set has the nodes above it there too.
          for (let i = ancestors.length - 1; i >= 0 && !spine.has(ancestors[i]); i -= 1) {
            spine.add(ancestors[i]);
          }
        }
        if (!t.isIdentifier(node.callee) || node.arguments.length < 2) return;
        if (t.isObjectExpression(node.arguments[0])) seen.objectFilled = true;
        if (t.isArrayExpression(node.arguments[0])) seen.arrayFirst = true;
        return;
      case 'StringLiteral':
        if (/non-iterable|@@iterator/.test(node.value)) found.spreads = true;
        return;
    }
    if (!t.isFunction(node)) return;
    const parent = ancestors[ancestors.length - 1];
    if (node.generator && t.isCallExpression(parent) && parent.arguments.includes(node)) {
      found.asyncs = true;
    }
    const first = node.id && t.isBlockStatement(node.body) && node.body.body[0];
    if (first && t.isExpressionStatement(first) && t.isCallExpression(first.expression)) {
      const args = first.expression.arguments;
      if (args.length === 2 && t.isThisExpression(args[0]) &&
          t.isIdentifier(args[1], {name: node.id.name})) {
        found.classes = true;
      }
    }
  });
  found.objects = seen.objectReads && seen.objectFilled;
  found.concats = found.concats || (seen.slice && seen.arrayFirst);
  return found;
}

const OBJECT_SPREAD_READS = new Set(['getOwnPropertySymbols', 'getOwnPropertyDescriptors']);
const CONCAT_SPREAD_NAMES = new Set(['__spreadArray', '__spread', '__spreadArrays']);
// What the helper a call of theirs stands on must pass, for each pass.
const OBJECT_PROBES = ['spreadValues', 'spreadProps', 'defineProperties'];
const CONCAT_PROBES = ['spreadArray', 'concatArrays'];

// `sandbox(code)` gives the value of code run in a fresh global; the
// helpers are recognised by what they do there. Gives {code, counts}: the
// new code and how many of each helper's uses became syntax. With
// `scopesOnDemand`, webcrack's readable forms work out scopes only where
// one is read.
export async function unminify(code, sandbox, scopesOnDemand = true) {
  const counts = {classes: 0, spreads: 0, asyncs: 0};
  // After webcrack's passes: a walk of its own for the errors alone would
  // cost as much as a pass.
  const helpers = () => ({
    visitor: {
      // Scopes are worked out only when a helper's pass runs.
      noScope: true,
      Program(path) {
        // webcrack reads past what errors it can; 还原 keeps such a text.
        const errors = path.parent.errors;
        if (errors && errors.length) throw parseError(errors[0]);
        const wanted = survey(path);
        if (!wanted.classes && !wanted.spreads && !wanted.asyncs) {
          // Only the spreads of objects and arrays, for which the scopes of
          // the whole program are worked out only if a call may be a
          // helper's.
          const calls = new HelperCalls(wanted.calls, sandbox);
          if (wanted.objects && !calls.mayPass(OBJECT_PROBES)) wanted.objects = false;
          if (wanted.concats && !calls.mayPass(CONCAT_PROBES)) wanted.concats = false;
        }
        const known = new Helpers(sandbox);
        const visitors = [];
        if (wanted.classes) visitors.push(classVisitor(known, counts));
        if (wanted.spreads) visitors.push(spreadVisitor(known, counts));
        if (wanted.concats) visitors.push(concatSpreadVisitor(known, counts));
        if (wanted.objects) visitors.push(objectSpreadVisitor(known, counts));
        if (wanted.asyncs) visitors.push(asyncVisitor(known, counts));
        if (!wanted.classes && !wanted.spreads && !wanted.asyncs && visitors.length) {
          // Only the spreads of objects and arrays: the walk goes down to
          // the calls they may take, and no further.
          if (wanted.spine.size) {
            visitors.unshift({
              enter(p) {
                if (!wanted.spine.has(p.node)) p.skip();
              },
            });
          } else {
            visitors.length = 0;
          }
        }
        if (visitors.length) {
          path.opts.noScope = false;
          path.setScope();
          path.traverse(traverse.visitors.merge(visitors));
        }
        if (counts.classes + counts.spreads + counts.asyncs) known.removeUnused();
        path.stop();
      },
    },
  });
  try {
    const result = await webcrack(code, {
      deobfuscate: false,
      unminify: true,
      unpack: false,
      jsx: false,
      mangle: false,
      scopesOnDemand,
      plugins: {afterUnminify: [helpers]},
    });
    return {code: result.code, counts};
  } catch (e) {
    if (e instanceof ParseError) throw e;
    if (e && e.loc) throw parseError(e);
    // A pass that failed on what the parser read past: the syntax error
    // is what to report.
    try {
      parse(code);
    } catch (syntax) {
      throw parseError(syntax);
    }
    // Babel's own code reading a scope that the walk had not made: once
    // more, with every scope worked out as webcrack does.
    if (scopesOnDemand && e instanceof TypeError) return unminify(code, sandbox, false);
    throw e;
  }
}
