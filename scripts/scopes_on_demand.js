  // webcrack's readable forms walk the program with scopes, and working
  // them out (every binding and reference of the program) is nearly half of
  // that walk. Most of the forms never look at a scope, and those that do
  // look only when their shape is there. With `scopesOnDemand` the walk
  // starts without scopes; the first form that asks for a binding has them
  // worked out there and then, for the program as it is at that moment, and
  // the rest of the walk keeps them as webcrack always does.
  //
  // Two questions are answered without scopes, since they are asked of
  // nearly every program: whether a name such as `undefined` may be bound
  // (it may if it stands anywhere in the program where it is neither read
  // nor a property's name: a declaration, a parameter, a label), and whether a
  // loop's test or update names one of its variables (any identifier of
  // that name counts, a property's too). Both answers err on the side of
  // leaving the code as it is.
  function scopeOnDemand(path) {
    const opts = path.opts;
    if (opts.noScope) {
      opts.noScope = false;
      const chain = [];
      for (let p = path; p; p = p.parentPath) chain.push(p);
      // The program's scope comes first: making it works out all the
      // others.
      for (let i = chain.length - 1; i >= 0; i -= 1) chain[i].setScope();
    }
    return path.scope;
  }

  // The names whose binding is looked up by the name alone.
  const NAMES_LOOKED_UP_ALONE = ["undefined", "Infinity", "JSON"];

  function mayBeBound(path, name) {
    const opts = path.opts;
    if (!opts.noScope || !NAMES_LOOKED_UP_ALONE.includes(name)) {
      return scopeOnDemand(path).hasBinding(name, { noGlobals: true });
    }
    if (opts._namesNotRead === void 0) {
      let program = path;
      while (program.parentPath) program = program.parentPath;
      opts._namesNotRead = namesNotRead(program.node, NAMES_LOOKED_UP_ALONE);
    }
    return opts._namesNotRead.has(name);
  }

  // Which of `names` stand somewhere under `root` where they are not read.
  function namesNotRead(root, names) {
    const found = new Set();
    const stack = [root, null, null];
    while (stack.length) {
      const grandparent = stack.pop();
      const parent = stack.pop();
      const node = stack.pop();
      if (node.type === "Identifier") {
        if (names.includes(node.name) && !t.isReferenced(node, parent, grandparent) &&
            !isPropertyName(node, parent)) {
          found.add(node.name);
        }
        continue;
      }
      eachChild(node, (child) => stack.push(child, node, parent));
    }
    return found;
  }

  // Calls `visit(child)` for each node right under `node`.
  function eachChild(node, visit) {
    const fields = t.VISITOR_KEYS[node.type];
    if (fields === void 0) return;
    for (const field of fields) {
      const child = node[field];
      if (child == null || typeof child !== "object") continue;
      if (Array.isArray(child)) {
        for (const item of child) if (item != null && typeof item.type === "string") visit(item);
      } else if (typeof child.type === "string") {
        visit(child);
      }
    }
  }

  // `x.name` and `{name: x}`: names of properties, never of bindings.
  function isPropertyName(node, parent) {
    if (parent === null || parent.computed) return false;
    if (t.isMemberExpression(parent) || t.isOptionalMemberExpression(parent)) {
      return parent.property === node;
    }
    return (t.isObjectMember(parent) || t.isClassMethod(parent) || t.isClassProperty(parent)) &&
           parent.key === node;
  }

  // The path of `fn`'s parameter that is the identifier `name` alone, or
  // null (none, or the name stands in another parameter too).
  function parameterNamed(fn, name) {
    let found = null;
    const params = fn.node.params;
    for (let i = 0; i < params.length; i += 1) {
      if (!namedIn(name, params[i])) continue;
      if (found !== null || params[i].type !== "Identifier") return null;
      found = i;
    }
    return found === null ? null : fn.get("params." + found);
  }

  // Whether an identifier called `name` stands in any of `nodes`.
  function namedIn(name, ...nodes) {
    const stack = nodes.filter((node) => node != null);
    while (stack.length) {
      const node = stack.pop();
      if (node.type === "Identifier" && node.name === name) return true;
      eachChild(node, (child) => stack.push(child));
    }
    return false;
  }
