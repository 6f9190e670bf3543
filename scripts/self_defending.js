// javascript-obfuscator's self-defending function: `var check = once(this,
// function () { return check.toString().search('(((.+)+)+)+$')... });`,
// a test of its own source that hangs once the code is reformatted (its
// other guards are made the same way). Webcrack takes it away with the
// calls it knows, `check()`; a call made through an
// object of the flattening's helpers (`helpers.rfWWo(check)`, whose member
// is `function (f) { return f(); }`) would be left calling a name that no
// longer exists. A plugin for webcrack's stage before it looks for them:
// such calls go first.
import { someNode, t } from './babel.js';

// `(function () { var first = true; return function (context, fn) { ...
// fn.apply(context, arguments) ... }; })()`: what makes the check run once.
function isCallController(binding) {
  const init = binding && binding.path.isVariableDeclarator() && binding.path.node.init;
  if (!t.isCallExpression(init) || init.arguments.length ||
      !t.isFunctionExpression(init.callee) || init.callee.params.length) {
    return false;
  }
  const body = init.callee.body.body;
  const last = body[body.length - 1];
  return t.isReturnStatement(last) && t.isFunctionExpression(last.argument) &&
      last.argument.params.length === 2 &&
      someNode(last.argument, (node) => t.isMemberExpression(node) &&
                                        t.isIdentifier(node.property, {name: 'apply'}));
}

// `var check = controller(this, function () {...})`.
function isSelfDefending(path) {
  const {id, init} = path.node;
  return t.isIdentifier(id) && t.isCallExpression(init) && t.isIdentifier(init.callee) &&
      init.arguments.length === 2 && t.isThisExpression(init.arguments[0]) &&
      t.isFunction(init.arguments[1]) &&
      isCallController(path.scope.getBinding(init.callee.name));
}

// `helpers.member(check);` on a line of its own.
function isCallThroughHelper(reference) {
  const call = reference.parentPath;
  return call.isCallExpression() && reference.listKey === 'arguments' &&
      call.node.arguments.length === 1 && t.isMemberExpression(call.node.callee) &&
      call.parentPath.isExpressionStatement();
}

export function selfDefendingCallsPlugin() {
  return {
    visitor: {
      VariableDeclarator(path) {
        if (!isSelfDefending(path)) return;
        const binding = path.scope.getBinding(path.node.id.name);
        if (!binding) return;
        for (const reference of binding.referencePaths) {
          if (reference.node && isCallThroughHelper(reference)) {
            reference.parentPath.parentPath.remove();
          }
        }
      },
    },
  };
}
