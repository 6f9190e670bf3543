// Undoes javascript-obfuscator's work with the built-in webcrack: string
// arrays with their decoders (run in a fresh global of their own, under a
// short limit), split strings, dead code, control-flow flattening.
// The result is regenerated code with the same behaviour.
async function deobfuscate(code) {
  brambleLoadWebcrack();
  var result = await WC.webcrack(code, {
    deobfuscate: true,
    unminify: true,  // readable forms: true for !0, one statement per line
    unpack: false,   // bundles stay whole: their modules are not split out
    jsx: false,      // no JSX is made from React calls
    mangle: false,   // names stay as they are
    sandbox: async function (setup) {
      var json = brambleSandbox(setup);
      return json === undefined ? undefined : JSON.parse(json);
    },
  });
  return result.code;
}
