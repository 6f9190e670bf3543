// Writes code in the shapes of two old encoders that have no package on
// npm, AAencode and JJencode: each builds the Function constructor out of
// the values of ordinary expressions and hands it the code as octal
// escapes; and in the p,a,c,k,e,d forms of the published packer in radix
// 10 (e=String), 36 and 62, optionally with the characters above ASCII of
// the payload as \u escapes ("escaped") or with runs of them taken as
// words of the dictionary ("words"). Used only to make test samples:
//   node encoders.js aaencode|jjencode|pack10|pack36|pack62 [escaped|words]
//       < code > encoded
'use strict';

function aaencode(text) {
  const b = [
    '(c^_^o)', '(ﾟΘﾟ)', '((o^_^o) - (ﾟΘﾟ))', '(o^_^o)', '(ﾟｰﾟ)',
    '((ﾟｰﾟ) + (ﾟΘﾟ))', '((o^_^o) +(o^_^o))', '((ﾟｰﾟ) + (o^_^o))',
    '((ﾟｰﾟ) + (ﾟｰﾟ))', '((ﾟｰﾟ) + (ﾟｰﾟ) + (ﾟΘﾟ))', '(ﾟДﾟ) .ﾟωﾟﾉ',
    '(ﾟДﾟ) .ﾟΘﾟﾉ', '(ﾟДﾟ) [\'c\']', '(ﾟДﾟ) .ﾟｰﾟﾉ', '(ﾟДﾟ) .ﾟДﾟﾉ',
    '(ﾟДﾟ) [ﾟΘﾟ]'
  ];
  let r = 'ﾟωﾟﾉ= /｀ｍ´）ﾉ ~┻━┻   //*´∇｀*/ [\'_\']; o=(ﾟｰﾟ)  =_=3; ' +
      'c=(ﾟΘﾟ) =(ﾟｰﾟ)-(ﾟｰﾟ); ';
  r += '(ﾟДﾟ) =(ﾟΘﾟ)= (o^_^o)/ (o^_^o);' +
      '(ﾟДﾟ)={ﾟΘﾟ: \'_\' ,ﾟωﾟﾉ : ((ﾟωﾟﾉ==3) +\'_\') [ﾟΘﾟ] ' +
      ',ﾟｰﾟﾉ :(ﾟωﾟﾉ+ \'_\')[o^_^o -(ﾟΘﾟ)] ' +
      ',ﾟДﾟﾉ:((ﾟｰﾟ==3) +\'_\')[ﾟｰﾟ] }; (ﾟДﾟ) [ﾟΘﾟ] =((ﾟωﾟﾉ==3) +\'_\') [c^_^o];' +
      '(ﾟДﾟ) [\'c\'] = ((ﾟДﾟ)+\'_\') [ (ﾟｰﾟ)+(ﾟｰﾟ)-(ﾟΘﾟ) ];' +
      '(ﾟДﾟ) [\'o\'] = ((ﾟДﾟ)+\'_\') [ﾟΘﾟ];' +
      '(ﾟoﾟ)=(ﾟДﾟ) [\'c\']+(ﾟДﾟ) [\'o\']+(ﾟωﾟﾉ +\'_\')[ﾟΘﾟ]+ ((ﾟωﾟﾉ==3) +\'_\') [ﾟｰﾟ] + ' +
      '((ﾟДﾟ) +\'_\') [(ﾟｰﾟ)+(ﾟｰﾟ)]+ ((ﾟｰﾟ==3) +\'_\') [ﾟΘﾟ]+' +
      '((ﾟｰﾟ==3) +\'_\') [(ﾟｰﾟ) - (ﾟΘﾟ)]+(ﾟДﾟ) [\'c\']+' +
      '((ﾟДﾟ)+\'_\') [(ﾟｰﾟ)+(ﾟｰﾟ)]+ (ﾟДﾟ) [\'o\']+' +
      '((ﾟｰﾟ==3) +\'_\') [ﾟΘﾟ];(ﾟДﾟ) [\'_\'] =(o^_^o) [ﾟoﾟ] [ﾟoﾟ];' +
      '(ﾟεﾟ)=((ﾟｰﾟ==3) +\'_\') [ﾟΘﾟ]+ (ﾟДﾟ) .ﾟДﾟﾉ+' +
      '((ﾟДﾟ)+\'_\') [(ﾟｰﾟ) + (ﾟｰﾟ)]+((ﾟｰﾟ==3) +\'_\') [o^_^o -ﾟΘﾟ]+' +
      '((ﾟｰﾟ==3) +\'_\') [ﾟΘﾟ]+ (ﾟωﾟﾉ +\'_\') [ﾟΘﾟ]; ' +
      '(ﾟｰﾟ)+=(ﾟΘﾟ); (ﾟДﾟ)[ﾟεﾟ]=\'\\\\\'; ' +
      '(ﾟДﾟ).ﾟΘﾟﾉ=(ﾟДﾟ+ ﾟｰﾟ)[o^_^o -(ﾟΘﾟ)];' +
      '(oﾟｰﾟo)=(ﾟωﾟﾉ +\'_\')[c^_^o];' +
      '(ﾟДﾟ) [ﾟoﾟ]=\'\\"\';' +
      '(ﾟДﾟ) [\'_\'] ( (ﾟДﾟ) [\'_\'] (ﾟεﾟ+(ﾟДﾟ)[ﾟoﾟ]+ ';
  for (const ch of text) {
    const n = ch.charCodeAt(0);
    let t = '(ﾟДﾟ)[ﾟεﾟ]+';
    if (n <= 127) {
      t += n.toString(8).replace(/[0-7]/g, (c) => b[c] + '+ ');
    } else {
      const m = ('000' + n.toString(16)).slice(-4);
      t += '(oﾟｰﾟo)+ ' + m.replace(/[0-9a-f]/gi, (c) => b[parseInt(c, 16)] + '+ ');
    }
    r += t;
  }
  return r + '(ﾟДﾟ)[ﾟoﾟ]) (ﾟΘﾟ)) (\'_\');';
}

function jjencode(text, gv = '$') {
  const digit = ['___', '__$', '_$_', '_$$', '$__', '$_$', '$$_', '$$$'];
  let r = '';
  for (const ch of text) {
    const n = ch.charCodeAt(0);
    if (n > 127) throw new Error('ASCII only');
    r += '"\\\\"+' +
        n.toString(8).split('').map((d) => gv + '.' + digit[d]).join('+') + '+';
  }
  return gv + '=~[];' + gv + '={___:++' + gv + ',$$$$:(![]+"")[' + gv +
      '],__$:++' + gv + ',$_$_:(![]+"")[' + gv + '],_$_:++' + gv +
      ',$_$$:({}+"")[' + gv + '],$$_$:(' + gv + '[' + gv + ']+"")[' + gv +
      '],_$$:++' + gv + ',$$$_:(!""+"")[' + gv + '],$__:++' + gv +
      ',$_$:++' + gv + ',$$__:({}+"")[' + gv + '],$$_:++' + gv +
      ',$$$:++' + gv + ',$___:++' + gv + ',$__$:++' + gv + '};' +
      gv + '.$_=(' + gv + '.$_=' + gv + '+"")[' + gv + '.$_$]+(' + gv +
      '._$=' + gv + '.$_[' + gv + '.__$])+(' + gv + '.$$=(' + gv +
      '.$+"")[' + gv + '.__$])+((!' + gv + ')+"")[' + gv + '._$$]+(' + gv +
      '.__=' + gv + '.$_[' + gv + '.$$_])+(' + gv + '.$=(!""+"")[' + gv +
      '.__$])+(' + gv + '._=(!""+"")[' + gv + '._$_])+' + gv + '.$_[' + gv +
      '.$_$]+' + gv + '.__+' + gv + '._$+' + gv + '.$;' + gv + '.$$=' + gv +
      '.$+(!""+"")[' + gv + '._$$]+' + gv + '.__+' + gv + '._+' + gv + '.$+' +
      gv + '.$$;' + gv + '.$=(' + gv + '.___)[' + gv + '.$_][' + gv +
      '.$_];' + gv + '.$(' + gv + '.$(' + gv + '.$$+"\\""+' + r + '"\\"")())();';
}

function base62(c) {
  return (c < 62 ? '' : base62(Math.floor(c / 62))) +
      ((c = c % 62) > 35 ? String.fromCharCode(c + 29) : c.toString(36));
}

function pack(radix, text, variant) {
  const codeFunction = {
    10: 'String',
    36: 'function(c){return c.toString(36)}',
    62: 'function(c){return(c<a?\'\':e(parseInt(c/a)))+((c=c%a)>35?' +
        'String.fromCharCode(c+29):c.toString(36))}',
  }[radix];
  const word = variant === 'words' ? /[\w\u0080-\uffff]+/g : /\w+/g;
  const counts = new Map();
  for (const w of text.match(word) || []) counts.set(w, (counts.get(w) || 0) + 1);
  const words = [...counts.keys()].sort((x, y) => counts.get(y) - counts.get(x));
  const code = (i) => radix === 62 ? base62(i) : i.toString(radix);
  const codes = new Map(words.map((w, i) => [w, code(i)]));
  let payload = text.replace(word, (w) => codes.get(w))
      .replace(/[\\']/g, '\\$&').replace(/\r/g, '\\r').replace(/\n/g, '\\n');
  if (variant === 'escaped') {
    payload = payload.replace(/[^\x00-\x7f]/g,
        (ch) => '\\u' + ch.charCodeAt(0).toString(16).padStart(4, '0'));
  }
  // Radix 10 keys its table by the number itself, as the published form.
  const key = radix === 10 ? 'c' : 'e(c)';
  const last = radix === 10 ? 'r' : 'd';
  return 'eval(function(p,a,c,k,e,' + last + '){e=' + codeFunction +
      ';if(!\'\'.replace(/^/,String)){while(c--)' + last + '[' + key +
      ']=k[c]||' + key + ';k=[function(e){return ' + last +
      '[e]}];e=function(){return\'\\\\w+\'};c=1};while(c--)if(k[c])' +
      'p=p.replace(new RegExp(\'\\\\b\'+e(c)+\'\\\\b\',\'g\'),k[c]);return p}(\'' +
      payload + '\',' + radix + ',' + words.length + ',\'' +
      words.map((w, i) => (code(i) === w ? '' : w)).join('|') +
      '\'.split(\'|\'),0,{}))';
}

const encoders = {
  aaencode: (text) => aaencode(text),
  jjencode: (text) => jjencode(text),
  pack10: (text, variant) => pack(10, text, variant),
  pack36: (text, variant) => pack(36, text, variant),
  pack62: (text, variant) => pack(62, text, variant),
};
const which = encoders[process.argv[2]];
if (!which) {
  process.stderr.write(
      'usage: node encoders.js aaencode|jjencode|pack10|pack36|pack62 ' +
      '[escaped|words] < code\n');
  process.exit(2);
}
const chunks = [];
process.stdin.on('data', (c) => chunks.push(c));
process.stdin.on('end', () => {
  process.stdout.write(
      which(Buffer.concat(chunks).toString('utf8'), process.argv[3]));
});
