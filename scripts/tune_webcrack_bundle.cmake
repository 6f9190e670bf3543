# Rewrites the webcrack bundle (BUNDLE) in place where the engine here is
# much slower than the one its packages were written for. Each rewrite
# replaces text that must be there exactly once: when a package's code
# changes, the build stops and names the text to look at again.
#
# Babel's traversal makes a WeakSet of the nodes it visited for every list
# and every single child it walks: tens of thousands of small WeakSets for a
# walk over a big program. The engine makes each one about ten times slower
# than Node.js does, and 解密 of a big text spent a fifth of its time there.
# The set lives only while the one call runs, so a Set does the same.
#
# Babel keeps the paths of each node's children, and the scope of each
# node, in WeakMaps keyed by node. node_keyed_cache.js keeps them on the
# nodes instead (还原 of a 4.8 MB bundle: about a third less time in
# webcrack's passes).
file(READ "${BUNDLE}" text)
file(READ "${CMAKE_CURRENT_LIST_DIR}/node_keyed_cache.js" node_keyed_cache)

function(replace_once from to)
  string(FIND "${text}" "${from}" first)
  string(FIND "${text}" "${from}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${BUNDLE}: the package no longer has the one "
                        "'${from}' to rewrite: check the code it has now")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

replace_once("const visited = /* @__PURE__ */ new WeakSet();"
             "const visited = /* @__PURE__ */ new Set();")
# @babel/traverse/lib/cache.js
replace_once("      var pathsCache = exports.path = /* @__PURE__ */ new WeakMap();\n"
             "${node_keyed_cache}      var pathsCache = exports.path = new NodeKeyedCache(PATHS_KEY);\n")
replace_once("var scope = exports.scope = /* @__PURE__ */ new WeakMap();"
             "var scope = exports.scope = new NodeKeyedCache(SCOPE_KEY);")
replace_once("exports.path = pathsCache = /* @__PURE__ */ new WeakMap();"
             "exports.path = pathsCache = new NodeKeyedCache(PATHS_KEY);")
replace_once("exports.scope = scope = /* @__PURE__ */ new WeakMap();"
             "exports.scope = scope = new NodeKeyedCache(SCOPE_KEY);")
file(WRITE "${BUNDLE}" "${text}")
