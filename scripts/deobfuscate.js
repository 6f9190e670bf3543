// The obfuscators' string arrays and what comes with them, undone by the
// passes bundled with webcrack (undo_obfuscation.js); their string decoders
// run in a fresh global of their own under a short limit.

// Runs code in the sandbox; its value comes back as a plain value.
function sandboxValue(code) {
  var json = brambleSandbox(code);
  return json === undefined ? undefined : JSON.parse(json);
}

// javascript-obfuscator's output through webcrack alone, as webcrack on
// Node.js gives it: split strings, dead code, control-flow flattening, the
// string array. The result is regenerated code with the same behaviour.
async function deobfuscate(code) {
  brambleLoadWebcrack();
  return WC.runWebcrack(code, sandboxValue, true);
}

// Any string-array obfuscation: {code, kind, decoded, remaining, failures}
// (see undoObfuscation). `classic` says the text shows
// javascript-obfuscator's own marks.
async function undoObfuscatedText(code, classic) {
  brambleLoadWebcrack();
  return WC.undoObfuscation(code, {sandbox: sandboxValue, classic: classic});
}

// The module's variables that js-confuser's Function(...) wrapper reads
// through an object of getters, put back in the code (see
// getter_arguments.js); the text itself when there are none.
function inlineGetterArguments(code) {
  brambleLoadWebcrack();
  return WC.inlineGetterArgumentsText(code);
}

// What the last evaluateSelectionText did when it replaced every call like
// the selected one: how many places, and where the selected one now starts
// (in UTF-16 units of the new text).
var selectionReplaced = 0;
var selectionPlace = 0;

// 求值所选 and 全部替换 (see evaluate_selection.js): resolves to what replaces
// the selection, or to the whole new text; rejects with the reason when the
// text stays.
async function evaluateSelectionText(request) {
  brambleLoadWebcrack();
  var result = WC.evaluateSelection(request, brambleSandbox);
  selectionReplaced = result.count;
  selectionPlace = result.place;
  return result.text;
}
