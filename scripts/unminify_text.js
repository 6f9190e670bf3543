
// 还原 (see unminify.js): readable forms for any code. Where the text does
// not parse, the error's place in it (line from 1, column from 0) is left
// in unminifyLine and unminifyColumn; unminifyReport says what was done.
var unminifyLine = 0;
var unminifyColumn = 0;
var unminifyReport = '';

async function unminifyText(code) {
  brambleLoadWebcrack();
  unminifyLine = 0;
  unminifyColumn = 0;
  unminifyReport = '';
  var result;
  try {
    result = await WC.unminify(code, sandboxValue);
  } catch (e) {
    if (e instanceof WC.ParseError) {
      unminifyLine = e.line;
      unminifyColumn = e.column;
    }
    throw e;
  }
  var done = [];
  if (result.counts.classes) done.push(result.counts.classes + ' 个类');
  if (result.counts.asyncs) done.push(result.counts.asyncs + ' 个 async 函数');
  if (result.counts.spreads) done.push(result.counts.spreads + ' 处展开');
  unminifyReport = done.length
      ? '已改为可读写法，辅助函数还原为 ' + done.join('、')
      : '已改为可读写法';
  return result.code;
}
