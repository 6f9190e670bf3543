// Binary operators worked out on two known values, as the engine works them
// out; undefined for an operator of the other kind.

export function arithmetic(operator, a, b) {
  switch (operator) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    case '%': return a % b;
    case '**': return a ** b;
    case '&': return a & b;
    case '|': return a | b;
    case '^': return a ^ b;
    case '<<': return a << b;
    case '>>': return a >> b;
    case '>>>': return a >>> b;
  }
  return undefined;
}

export function comparison(operator, a, b) {
  switch (operator) {
    case '===': return a === b;
    case '!==': return a !== b;
    case '==': return a == b;  // eslint-disable-line eqeqeq
    case '!=': return a != b;  // eslint-disable-line eqeqeq
    case '<': return a < b;
    case '>': return a > b;
    case '<=': return a <= b;
    case '>=': return a >= b;
  }
  return undefined;
}
