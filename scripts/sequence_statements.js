// Statements joined into one by commas (`(function (a, b) {...})(store,
// 5), (function () {...})();`), as minifiers and obfuscators write them,
// split again: a statement that sets up a decoder's strings then stands on
// its own, and a slice takes that one, not the program joined to it. What
// the code computes stays the same: the parts run in the same order.
import { t, walkNodes } from './babel.js';

function listsOf(node) {
  if (t.isProgram(node) || t.isBlockStatement(node) || t.isStaticBlock(node)) return node.body;
  if (t.isSwitchCase(node)) return node.consequent;
  return null;
}

function isJoined(statement) {
  return t.isExpressionStatement(statement) && t.isSequenceExpression(statement.expression);
}

// Gives how many statements were split; the caller says the tree changed.
export function splitSequenceStatements(ast) {
  let split = 0;
  walkNodes(ast, (node) => {
    const list = listsOf(node);
    if (!list || !list.some(isJoined)) return;
    const statements = [];
    for (const statement of list) {
      if (!isJoined(statement)) {
        statements.push(statement);
        continue;
      }
      const parts = statement.expression.expressions.map((e) => t.expressionStatement(e));
      t.inheritLeadingComments(parts[0], statement);
      t.inheritTrailingComments(parts[parts.length - 1], statement);
      statements.push(...parts);
      split += 1;
    }
    list.splice(0, list.length, ...statements);
  });
  return split;
}
