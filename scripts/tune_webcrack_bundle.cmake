# Rewrites the webcrack bundle (BUNDLE) in place where the engine here is
# much slower than the one its packages were written for. Each rewrite
# replaces text that must be there exactly once: when a package's code
# changes, the build stops and names the text to look at again.
#
# Babel's traversal makes a WeakSet of the nodes it visited, and an array
# for a priority queue, for every list and every single child it walks:
# hundreds of thousands of them for a walk over a big program. The engine
# makes each WeakSet about ten times slower than Node.js does (解密 of a big
# text spent a fifth of its time there), and a Set in their place still
# cost a tenth of 还原's time on a big bundle, most of it in collections. The
# nodes live only while the one call runs: visited_nodes.js keeps them
# without a collection for the common short lists, and the priority queue
# is made when a path goes into it.
#
# Babel keeps the paths of each node's children, and the scope of each
# node, in WeakMaps keyed by node. node_keyed_cache.js keeps them on the
# nodes instead (还原 of a 4.8 MB bundle: about a third less time in
# webcrack's passes).
file(READ "${BUNDLE}" text)
file(READ "${CMAKE_CURRENT_LIST_DIR}/node_keyed_cache.js" node_keyed_cache)
file(READ "${CMAKE_CURRENT_LIST_DIR}/visited_nodes.js" visited_nodes)

function(expect_once code)
  string(FIND "${text}" "${code}" first)
  string(FIND "${text}" "${code}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${BUNDLE}: the package no longer has the one "
                        "'${code}' the rewrites rely on: check the code "
                        "it has now")
  endif()
endfunction()

function(replace_once from to)
  expect_once("${from}")
  string(REPLACE "${from}" "${to}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

# @babel/traverse/lib/context.js
replace_once("      var TraversalContext = class {\n"
             "${visited_nodes}      var TraversalContext = class {\n")
replace_once("const visited = /* @__PURE__ */ new WeakSet();"
             "const visited = new VisitedNodes();")
# what VisitedNodes serves: a look, then a node added only if there is one
expect_once("            if (visited.has(node)) continue;\n            if (node) visited.add(node);\n")
replace_once("              this.priorityQueue.push(path);"
             "              if (this.priorityQueue === null) this.priorityQueue = [];\n              this.priorityQueue.push(path);")
replace_once("          this.priorityQueue = [];\n          const visited"
             "          this.priorityQueue = null;\n          const visited")
replace_once("            if (this.priorityQueue.length) {"
             "            if (this.priorityQueue !== null && this.priorityQueue.length) {")
replace_once("              this.priorityQueue = [];\n              this.queue = queue;"
             "              this.priorityQueue = null;\n              this.queue = queue;")
# @babel/traverse/lib/cache.js
replace_once("      var pathsCache = exports.path = /* @__PURE__ */ new WeakMap();\n"
             "${node_keyed_cache}      var pathsCache = exports.path = new NodeKeyedCache(PATHS_KEY);\n")
replace_once("var scope = exports.scope = /* @__PURE__ */ new WeakMap();"
             "var scope = exports.scope = new NodeKeyedCache(SCOPE_KEY);")
replace_once("exports.path = pathsCache = /* @__PURE__ */ new WeakMap();"
             "exports.path = pathsCache = new NodeKeyedCache(PATHS_KEY);")
replace_once("exports.scope = scope = /* @__PURE__ */ new WeakMap();"
             "exports.scope = scope = new NodeKeyedCache(SCOPE_KEY);")

# webcrack's readable forms, with scopes worked out only once a form asks
# for one (scopes_on_demand.js), when the caller asks for that
# (`scopesOnDemand`: 还原 of a 4.8 MB bundle spent a fifth of its time
# working out scopes nothing read). The helpers go where the forms are,
# and read Babel's types by the name the bundle gives them.
file(READ "${CMAKE_CURRENT_LIST_DIR}/scopes_on_demand.js" scopes_on_demand)
foreach(name scopeOnDemand mayBeBound namesNotRead namedIn isPropertyName eachChild
        parameterNamed NAMES_LOOKED_UP_ALONE)
  string(FIND "${text}" "${name}" taken)
  if(NOT taken EQUAL -1)
    message(FATAL_ERROR "${BUNDLE}: '${name}' is already a name in it")
  endif()
endforeach()
expect_once("  var t = __toESM(require_lib4(), 1);\n")
replace_once("applyTransforms(ast, [transpile_default, unminify_default]);"
             "applyTransforms(ast, [transpile_default, unminify_default], { noScope: options.scopesOnDemand === true });")
set(forms_start "  var transforms_exports = {};\n")
set(forms_end "  var unminify_default = mergeTransforms(")
replace_once("${forms_start}" "${scopes_on_demand}${forms_start}")
foreach(name undefined Infinity JSON)
  replace_once("path.scope.hasBinding(\"${name}\", { noGlobals: true })"
               "mayBeBound(path, \"${name}\")")
endforeach()
# A loop's variables that its test and update do not name go before it.
replace_once("            const binding = path.scope.getBinding(
              declarator.id.name
            );
            if (!binding) break;
            const isUsedInTestOrUpdate = binding.constantViolations.some("
             "            const binding = path.opts.noScope ? null : scopeOnDemand(path).getBinding(declarator.id.name);
            if (!binding && !path.opts.noScope) break;
            const isUsedInTestOrUpdate = binding === null ? namedIn(declarator.id.name, test, update) : binding.constantViolations.some(")
replace_once("            binding.path = replacement.get(\"declarations.0\");"
             "            if (binding !== null) binding.path = replacement.get(\"declarations.0\");")
# `if (x === undefined) { x = 1; }` first in a function makes x's default
# when x is one of its parameters, named alone (webcrack took a parameter
# that destructures x for x itself: `function f({x})` became `f(x = 1)`).
replace_once("            const binding = path.scope.getOwnBinding(varName.current.name);
            if (!binding) return;
            const isFunctionParam = binding.path.listKey === \"params\" && binding.path.parent === fn;
            if (!isFunctionParam) return;
            binding.path.replaceWith("
             "            const binding = path.opts.noScope ? null : scopeOnDemand(path).getOwnBinding(varName.current.name);
            const param = binding === null ? parameterNamed(path.parentPath.parentPath, varName.current.name) : binding && binding.path;
            if (!param) return;
            const isFunctionParam = param.listKey === \"params\" && param.parent === fn && param.node.type === \"Identifier\";
            if (!isFunctionParam) return;
            param.replaceWith(")
# Every other scope the forms read is made on demand.
string(FIND "${text}" "${forms_start}" start)
string(FIND "${text}" "${forms_end}" end)
string(SUBSTRING "${text}" 0 ${start} before)
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${text}" ${start} ${length} forms)
string(SUBSTRING "${text}" ${end} -1 after)
string(REGEX MATCHALL "[^.a-zA-Z_]path\\.scope\\." reads "${forms}")
list(LENGTH reads count)
if(NOT count EQUAL 9)
  message(FATAL_ERROR "${BUNDLE}: webcrack's readable forms read a scope "
                      "${count} times, not 9: check the code they have now")
endif()
string(REGEX REPLACE "([^.a-zA-Z_])path\\.scope\\." "\\1scopeOnDemand(path)." forms "${forms}")
set(text "${before}${forms}${after}")

file(WRITE "${BUNDLE}" "${text}")
