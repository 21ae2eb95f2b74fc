# V8 comes from Debian's libnode, which tools/setup.sh unpacks once per user into the cache folder
# (installing the package would conflict with the machine's Node.js). Gives the imported target
# qmk::v8, and copies the script libraries that setup fetched beside the program.
if(DEFINED ENV{QMK_CACHE_DIR})
  set(_qmk_cache "$ENV{QMK_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_qmk_cache "$ENV{XDG_CACHE_HOME}/quillmark")
else()
  set(_qmk_cache "$ENV{HOME}/.cache/quillmark")
endif()
set(QMK_LIBNODE_ROOT "${_qmk_cache}/libnode/root" CACHE PATH "Folder holding the unpacked libnode packages")
set(QMK_SCRIPT_LIBRARIES "${_qmk_cache}/js" CACHE PATH "Folder holding sugar.js and date.js")

find_path(V8_INCLUDE_DIR v8.h PATHS "${QMK_LIBNODE_ROOT}/usr/include/node" NO_DEFAULT_PATH)
find_library(V8_LIBRARY NAMES node libnode.so.108
  PATHS "${QMK_LIBNODE_ROOT}/usr/lib/x86_64-linux-gnu" "${QMK_LIBNODE_ROOT}/usr/lib"
  NO_DEFAULT_PATH)
if(NOT V8_INCLUDE_DIR OR NOT V8_LIBRARY)
  message(FATAL_ERROR "V8 (libnode) is not in ${QMK_LIBNODE_ROOT}: run tools/setup.sh, "
    "or pass -DQMK_LIBNODE_ROOT=<folder holding usr/include/node>.")
endif()
get_filename_component(V8_LIBRARY_DIR "${V8_LIBRARY}" DIRECTORY)

add_library(qmk::v8 SHARED IMPORTED GLOBAL)
set_target_properties(qmk::v8 PROPERTIES
  IMPORTED_LOCATION "${V8_LIBRARY}"
  IMPORTED_NO_SONAME FALSE
  INTERFACE_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR}"
  # libnode's V8 is built without pointer compression and sandbox: the embedder must agree.
  INTERFACE_COMPILE_DEFINITIONS "V8_DEPRECATION_WARNINGS=0")
set(CMAKE_BUILD_RPATH "${V8_LIBRARY_DIR}")

foreach(library sugar.js date.js)
  if(EXISTS "${QMK_SCRIPT_LIBRARIES}/${library}")
    configure_file("${QMK_SCRIPT_LIBRARIES}/${library}" "${CMAKE_BINARY_DIR}/bin/js/${library}" COPYONLY)
  else()
    # Set-up fetches them from the npm registry; without one everything is built, tested and installed
    # without them (the README says the same).
    message(WARNING "${QMK_SCRIPT_LIBRARIES}/${library} is missing (tools/setup.sh fetches it once the npm "
      "registry answers): the program goes without it, a script that includes it fails naming it, and the "
      "tests that need it are skipped")
  endif()
endforeach()
