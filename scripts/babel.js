// The parts of Babel the decoder's passes use: the same copies webcrack
// bundles, so that the build carries one Babel.
import { parse as babelParse } from '@babel/parser';
import traverseModule from '@babel/traverse/lib/index.js';
import generatorModule from '@babel/generator/lib/index.js';
import * as t from '@babel/types';

export { t };
export const traverse = traverseModule.default ?? traverseModule;
const generator = generatorModule.default ?? generatorModule;

// A script or module, whichever it is; a syntax error throws.
export function parse(code) {
  return babelParse(code, {
    sourceType: 'unambiguous',
    allowReturnOutsideFunction: true,
    allowAwaitOutsideFunction: true,
    allowImportExportEverywhere: true,
    allowUndeclaredExports: true,
    errorRecovery: false,
  });
}

// Code for `node`; strings and names keep the characters they hold.
export function generate(node, compact) {
  return generator(node, {
    compact: !!compact,
    comments: !compact,
    jsescOption: { minimal: true },
  }).code;
}
