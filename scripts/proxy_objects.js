// (being written)
export function inlineProxyObjects(ast) {
  return 0;
}
