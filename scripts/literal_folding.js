// (being written)
export function foldLiterals(ast) {
  return 0;
}
