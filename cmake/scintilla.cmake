# The code editor: Scintilla's own Qt widget (ScintillaEditBase) and Lexilla's
# null lexer, built as static libraries from the source of Debian's scite
# package, which tools/install-deps.sh unpacks into third_party_src/.
file(GLOB _scite_dirs LIST_DIRECTORIES true
     "${CMAKE_SOURCE_DIR}/third_party_src/scite-*")
list(SORT _scite_dirs)
list(POP_BACK _scite_dirs _scite_default)
set(SCITE_SOURCE_DIR "${_scite_default}" CACHE PATH
    "Unpacked source of Debian's scite package (apt-get source scite)")
if(NOT EXISTS "${SCITE_SOURCE_DIR}/scintilla/qt/ScintillaEditBase/ScintillaEditBase.cpp")
  message(FATAL_ERROR "No scite source in '${SCITE_SOURCE_DIR}': "
                      "run tools/install-deps.sh or set SCITE_SOURCE_DIR")
endif()

find_package(Qt6 REQUIRED COMPONENTS Core5Compat)

set(_sci "${SCITE_SOURCE_DIR}/scintilla")
file(GLOB _sci_core "${_sci}/src/*.cxx")
add_library(scintilla_qt STATIC
  ${_sci_core}
  "${_sci}/qt/ScintillaEditBase/PlatQt.cpp"
  "${_sci}/qt/ScintillaEditBase/ScintillaQt.cpp"
  "${_sci}/qt/ScintillaEditBase/ScintillaEditBase.cpp"
  "${_sci}/qt/ScintillaEditBase/ScintillaQt.h"
  "${_sci}/qt/ScintillaEditBase/ScintillaEditBase.h"
)
set_target_properties(scintilla_qt PROPERTIES AUTOMOC ON CXX_CLANG_TIDY "")
target_include_directories(scintilla_qt SYSTEM PUBLIC
  "${_sci}/include" "${_sci}/src" "${_sci}/qt/ScintillaEditBase")
target_compile_definitions(scintilla_qt PUBLIC SCINTILLA_QT=1
                           PRIVATE MAKING_LIBRARY=1)
target_compile_options(scintilla_qt PRIVATE -w)
target_link_libraries(scintilla_qt PUBLIC Qt6::Widgets Qt6::Core5Compat)

set(_lex "${SCITE_SOURCE_DIR}/lexilla")
file(GLOB _lexlib "${_lex}/lexlib/*.cxx")
add_library(lexilla_null STATIC ${_lexlib} "${_lex}/lexers/LexNull.cxx")
target_include_directories(lexilla_null SYSTEM PUBLIC
  "${_lex}/include" "${_lex}/lexlib" "${_sci}/include")
target_compile_options(lexilla_null PRIVATE -w)

# Both are built into the workbench: their licences go into the notice.
set_property(GLOBAL APPEND PROPERTY BRAMBLE_NOTICE_EXTRA_LICENCES
  "Scintilla 5.3.3 (from Debian's scite source)=${_sci}/License.txt"
  "Lexilla 5.2.2 (from Debian's scite source)=${_lex}/License.txt")
