// (being written)
export function removeDeadBranches(ast) {
  return 0;
}
