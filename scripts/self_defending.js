// javascript-obfuscator's self-defending function: `var check = once(this,
// function () { return check.toString().search('(((.+)+)+)+$')... });`,
// a test of its own source that hangs once the code is reformatted (its
// other guards are made the same way). Webcrack takes it away with the
// calls it knows, `check()`; a call made through an object of the
// flattening's helpers (`helpers.rfWWo(check)`, whose member is `function
// (f) { return f(); }`) would be left calling a name that no longer exists.
// A plugin for webcrack's stage before it looks for them: such calls go
// first.
import { someNode, t } from './babel.js';

// `(function () { var first = true; return function (context, fn) { var
// once = first ? function () { ... fn.apply(context, arguments) ... } :
// function () {}; first = false; return once; }; })()`: what makes the check
// run once, in the shape webcrack knows.
function isCallController(binding) {
  const init = binding && binding.path.isVariableDeclarator() && binding.path.node.init;
  if (!t.isCallExpression(init) || init.arguments.length ||
      !t.isFunctionExpression(init.callee) || init.callee.params.length) {
    return false;
  }
  const body = init.callee.body.body;
  if (body.length !== 2 || !t.isVariableDeclaration(body[0]) ||
      body[0].declarations.length !== 1 || !t.isBooleanLiteral(body[0].declarations[0].init) ||
      !t.isReturnStatement(body[1]) || !t.isFunctionExpression(body[1].argument)) {
    return false;
  }
  const inner = body[1].argument;
  const first = inner.body.body[0];
  return inner.params.length === 2 && inner.body.body.length === 3 &&
      t.isVariableDeclaration(first) && first.declarations.length === 1 &&
      t.isConditionalExpression(first.declarations[0].init) &&
      someNode(first, (node) => t.isMemberExpression(node) &&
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

// A controller in any shape the flattening gives it: a function called at
// once that hands back `function (context, fn) {...}`, which calls
// `fn.apply(context, arguments)` somewhere.
function runsOnce(init) {
  if (!t.isCallExpression(init) || init.arguments.length || !t.isFunction(init.callee)) {
    return false;
  }
  const body = init.callee.body;
  const last = t.isBlockStatement(body) ? body.body[body.body.length - 1] : null;
  const inner = t.isReturnStatement(last) ? last.argument : null;
  if (!t.isFunction(inner) || inner.params.length !== 2 ||
      !inner.params.every((p) => t.isIdentifier(p))) {
    return false;
  }
  const [context, fn] = inner.params.map((p) => p.name);
  return someNode(inner.body, (node) =>
    t.isCallExpression(node) && t.isMemberExpression(node.callee) &&
        t.isIdentifier(node.callee.object, {name: fn}) &&
        t.isIdentifier(node.callee.property, {name: 'apply'}) &&
        t.isIdentifier(node.arguments[0], {name: context}) &&
        t.isIdentifier(node.arguments[1], {name: 'arguments'}));
}

// How many such controllers webcrack left in use: each runs a guard it did
// not know (through a helper it could not inline), which hangs the code
// once it is reformatted, as it is now. A plugin for the stage after
// webcrack's last, where the tree is what it wrote; `found.guards` counts.
export function guardsLeftPlugin(found) {
  return () => ({
    visitor: {
      VariableDeclarator(path) {
        if (!t.isIdentifier(path.node.id)) return;
        const binding = path.scope.getBinding(path.node.id.name);
        if (binding && binding.path === path && binding.referenced && runsOnce(path.node.init)) {
          found.guards += 1;
        }
      },
    },
  });
}
