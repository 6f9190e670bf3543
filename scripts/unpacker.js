// Entry of the decoder: for now only javascript-obfuscator output.
async function unpackText(text) {
  return JSON.stringify(
      {text: await deobfuscate(text), layers: ['javascript-obfuscator']});
}
