// 还原: readable forms for any code. webcrack's unminify passes (true for
// !0, statements for sequences, if for `a && b()`, plain numbers and
// strings...), then the passes that give back the modern syntax behind the
// helpers Babel, TypeScript and esbuild leave in transpiled code. What the
// code computes stays the same.
import { webcrack } from 'webcrack';
import { asyncFunctions } from './helper_async.js';
import { plainClasses } from './helper_classes.js';
import { Helpers } from './helper_functions.js';
import { spreads } from './helper_spread.js';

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

// webcrack reads past what errors it can; 还原 keeps a text that has any.
function refuseErrors() {
  return {
    visitor: {
      Program(path) {
        const errors = path.parent.errors;
        if (errors && errors.length) throw parseError(errors[0]);
        path.stop();
      },
    },
  };
}

// `sandbox(code)` gives the value of code run in a fresh global; the
// helpers are recognised by what they do there. Gives {code, counts}: the
// new code and how many of each helper's uses became syntax.
export async function unminify(code, sandbox) {
  const counts = {classes: 0, spreads: 0, asyncs: 0};
  const helpers = () => ({
    visitor: {
      Program(path) {
        const known = new Helpers(sandbox);
        counts.classes += plainClasses(path, known);
        counts.spreads += spreads(path, known);
        counts.asyncs += asyncFunctions(path, known);
        if (counts.classes + counts.spreads + counts.asyncs) known.removeUnused();
        path.stop();
      },
    },
  });
  let result;
  try {
    result = await webcrack(code, {
      deobfuscate: false,
      unminify: true,
      unpack: false,
      jsx: false,
      mangle: false,
      plugins: {afterParse: [refuseErrors], afterUnminify: [helpers]},
    });
  } catch (e) {
    throw e instanceof ParseError ? e : parseError(e);
  }
  return {code: result.code, counts};
}
