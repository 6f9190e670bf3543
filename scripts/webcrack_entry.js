// What the build bundles of webcrack (npm) into one plain script, with the
// decoder's own passes, which use the Babel inside it.
export { webcrack } from 'webcrack';
export { undoObfuscation } from './undo_obfuscation.js';
export { evaluateSelection } from './evaluate_selection.js';
