// Webcrack prepares a tree by turning `var f = function () {...};` into
// `function f() {...}`. In a switch's case that is other code: a function
// declared in a block is made anew each time the block is entered, so in a
// dispatch loop (`while (true) switch (order[i++]) {...}`, as flattened
// control flow runs a function's statements) each case that runs sees
// another function: `f.prototype.x = ...` in one, `exports.F = f` in the
// next, and the object exported never gets its methods. The functions given
// to variables in cases are kept before that stage and given back after it.
import { t, traverse, walkNodes } from './babel.js';

// The bodies of the functions that cases give to variables (a body stays
// the same node when webcrack makes the declaration).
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

// Webcrack plugins: one for after it parses (where nothing else ran first),
// one for after it prepares.
export function keepCaseFunctionsPlugin() {
  return {
    visitor: {
      Program(path) {
        keepCaseFunctions(path.parent);
        path.skip();
        // Webcrack's transforms work out scopes of their own.
        traverse.cache.clear();
      },
    },
  };
}

export function caseFunctionsPlugin() {
  return {
    visitor: {
      FunctionDeclaration(path) {
        const node = path.node;
        if (!keptBodies.has(node.body) || !path.parentPath.isSwitchCase()) return;
        path.replaceWith(t.variableDeclaration('var', [t.variableDeclarator(
            node.id, t.functionExpression(null, node.params, node.body, node.generator,
                                          node.async))]));
      },
    },
  };
}
