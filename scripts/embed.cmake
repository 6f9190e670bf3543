# Writes a C++ source that holds the given files, each followed by a line
# feed, as one constant text with a NUL after it. The assembler copies the
# files in (.incbin), so big inputs cost nothing here; BRAMBLE_EMBEDDED in
# scripts/embedded.h declares the symbols. Run in script mode:
#   cmake -DOUTPUT=<file.cc> -DSYMBOL=<name> -DINPUTS=<a;b;c> -P embed.cmake
# With -DBYTES=ON the files are bytes, not texts: nothing follows them. The
# first byte starts at an address that is a multiple of 8.
set(label "bramble_embedded_${SYMBOL}")
set(body "")
set(after_file "\\n.byte 10")
if(BYTES)
  set(after_file "")
endif()
foreach(input IN LISTS INPUTS)
  get_filename_component(path "${input}" ABSOLUTE)
  string(APPEND body "    \".incbin \\\"${path}\\\"${after_file}\\n\"\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from the script sources; do not edit.\n"
  "#include <cstddef>\n"
  "__asm__(\".section .rodata\\n\"\n"
  "    \".global ${label}\\n.global ${label}_size\\n\"\n"
  "    \".balign 8\\n\"\n"
  "    \"${label}_size:\\n.quad ${label}_end - ${label}\\n\"\n"
  "    \"${label}:\\n\"\n"
  "${body}"
  "    \"${label}_end:\\n.byte 0\\n\"\n"
  "    \".previous\\n\");\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
