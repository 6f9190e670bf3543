// Test helper run by Node.js: obfuscates standard input with the pinned
// javascript-obfuscator, using the options given as JSON in argv[2].
const path = require('path');
const JavaScriptObfuscator = require(
    path.join(__dirname, '../../node_modules/javascript-obfuscator'));
let source = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { source += chunk; });
process.stdin.on('end', () => {
  const options = JSON.parse(process.argv[2] || '{}');
  process.stdout.write(
      JavaScriptObfuscator.obfuscate(source, options).getObfuscatedCode());
});
