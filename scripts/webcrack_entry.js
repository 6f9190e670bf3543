// What the build bundles into one plain script: the decoder's own passes,
// with webcrack (npm) and the Babel inside it, which they use.
export { runWebcrack, undoObfuscation } from './undo_obfuscation.js';
export { evaluateSelection } from './evaluate_selection.js';
export { inlineGetterArgumentsText } from './getter_arguments.js';
export { unbundle } from './unbundle.js';
export { unminify, ParseError } from './unminify.js';
