# V8 comes from Debian's libnode, unpacked by tools/setup.sh into the build tree (installing the
# package would conflict with the machine's Node.js). Gives the imported target qmk::v8.
set(QMK_LIBNODE_ROOT "${CMAKE_BINARY_DIR}/libnode/root" CACHE PATH "Folder holding the unpacked libnode packages")

find_path(V8_INCLUDE_DIR v8.h PATHS "${QMK_LIBNODE_ROOT}/usr/include/node" NO_DEFAULT_PATH REQUIRED)
find_library(V8_LIBRARY NAMES node libnode.so.108
  PATHS "${QMK_LIBNODE_ROOT}/usr/lib/x86_64-linux-gnu" "${QMK_LIBNODE_ROOT}/usr/lib"
  NO_DEFAULT_PATH REQUIRED)
get_filename_component(V8_LIBRARY_DIR "${V8_LIBRARY}" DIRECTORY)

add_library(qmk::v8 SHARED IMPORTED GLOBAL)
set_target_properties(qmk::v8 PROPERTIES
  IMPORTED_LOCATION "${V8_LIBRARY}"
  IMPORTED_NO_SONAME FALSE
  INTERFACE_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR}"
  # libnode's V8 is built without pointer compression and sandbox: the embedder must agree.
  INTERFACE_COMPILE_DEFINITIONS "V8_DEPRECATION_WARNINGS=0")
set(CMAKE_BUILD_RPATH "${V8_LIBRARY_DIR}")
