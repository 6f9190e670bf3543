// (being written)
export function unflattenSwitches(ast) {
  return 0;
}
