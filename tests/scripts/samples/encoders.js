// Writes code in the shapes of two old encoders that have no package on
// npm, AAencode and JJencode: each builds the Function constructor out of
// the values of ordinary expressions and hands it the code as octal
// escapes. Used only to make test samples:
//   node encoders.js aaencode|jjencode < code > encoded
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

const encoders = {aaencode, jjencode};
const which = encoders[process.argv[2]];
if (!which) {
  process.stderr.write('usage: node encoders.js aaencode|jjencode < code\n');
  process.exit(2);
}
const chunks = [];
process.stdin.on('data', (c) => chunks.push(c));
process.stdin.on('end', () => {
  process.stdout.write(which(Buffer.concat(chunks).toString('utf8')));
});
