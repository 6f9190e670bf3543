# Rewrites the webcrack bundle (BUNDLE) in place where the engine here is
# much slower than the one its packages were written for.
#
# Babel's traversal makes a WeakSet of the nodes it visited for every list
# and every single child it walks: tens of thousands of small WeakSets for a
# walk over a big program. The engine makes each one about ten times slower
# than Node.js does, and 解密 of a big text spent a fifth of its time there.
# The set lives only while the one call runs, so a Set does the same.
file(READ "${BUNDLE}" text)
set(weak "const visited = /* @__PURE__ */ new WeakSet();")
set(plain "const visited = /* @__PURE__ */ new Set();")
string(FIND "${text}" "${weak}" first)
string(FIND "${text}" "${weak}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${BUNDLE}: Babel's traversal no longer has the one "
                      "'${weak}' to make a Set: check the line it has now")
endif()
string(REPLACE "${weak}" "${plain}" text "${text}")
file(WRITE "${BUNDLE}" "${text}")
