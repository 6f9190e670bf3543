// What the webcrack bundle expects of a browser or Node.js and the decoder's
// host lacks. Runs only in that host, just before the bundle.
var process = {
  env: {},
  cwd: function () { return '/'; },
  emitWarning: function () {},
};
var console = {
  log: function () {}, info: function () {}, warn: function () {},
  error: function () {}, debug: function () {}, trace: function () {},
};
var atob = function (text) {
  var digits =
      'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  var input = String(text).replace(/[\t\n\f\r ]+/g, '').replace(/={1,2}$/, '');
  if (input.length % 4 === 1 || /[^A-Za-z0-9+/]/.test(input)) {
    throw new Error('atob: the text is not valid base64');
  }
  var out = '';
  var bits = 0;
  var count = 0;
  for (var i = 0; i < input.length; i++) {
    bits = (bits << 6) | digits.indexOf(input.charAt(i));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += String.fromCharCode((bits >> count) & 0xff);
    }
  }
  return out;
};
