// Webcrack prepares a tree by turning `var f = function () {...};` into
// `function f() {...}`. In a switch's case that is other code: a function
// declared in a block is made anew each time the block is entered, so in a
// dispatch loop (`while (true) switch (order[i++]) {...}`, as flattened
// control flow runs a function's statements) each case that runs sees
// another function: `f.prototype.x = ...` in one, `exports.F = f` in the
// next, and the object exported never gets its methods. A plugin for the
// stage after that gives such functions back to their variables.
import { t, walkNodes } from './babel.js';

// The bodies of the functions that cases give to variables in a tree the
// passes have worked on (a body stays the same node when webcrack makes the
// declaration).
const keptBodies = new WeakSet();

export function keepCaseFunctions(ast) {
  walkNodes(ast, (node) => {
    if (!t.isSwitchCase(node)) return;
    for (const statement of node.consequent) {
      if (!t.isVariableDeclaration(statement, {kind: 'var'})) continue;
      for (const declarator of statement.declarations) {
        if (t.isFunctionExpression(declarator.init) && !declarator.init.id) {
          keptBodies.add(declarator.init.body);
        }
      }
    }
  });
}

// `kept`: the functions were kept by keepCaseFunctions; otherwise the tree
// is as webcrack parsed it, and a declaration it made is one without a
// place in the text (its function's body keeps its own).
export function caseFunctionsPlugin(kept) {
  const made = kept ? (node) => keptBodies.has(node.body)
                    : (node) => node.start == null && node.body.start != null;
  return () => ({
    visitor: {
      FunctionDeclaration(path) {
        const node = path.node;
        if (!path.parentPath.isSwitchCase() || !made(node)) return;
        path.replaceWith(t.variableDeclaration('var', [t.variableDeclarator(
            node.id, t.functionExpression(null, node.params, node.body, node.generator,
                                          node.async))]));
      },
    },
  });
}
