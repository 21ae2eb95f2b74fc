# The layer order of the libraries, lowest first, with the folders each one is built from. A library
# may use the ones before it, never one after it: qmk_check_layers() fails the configure on a link
# or an #include that points upward.
set(QMK_LAYERS
  qmk_platform=platform
  qmk_text=engine/text
  qmk_appcore=app/core
  qmk_metadata=metadata
  qmk_script=script
  qmk_filelist_model=filelist/model
  qmk_engine=engine
  qmk_app=app
  qmk_ui=ui
  qmk_filelist=filelist
  qmk_dialogs=mainwnd/dialogs
  qmk_mainwnd=mainwnd)

# Sets <out> to the library owning <path> (relative to the source tree): the longest folder that holds it.
function(_qmk_layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(entry IN LISTS QMK_LAYERS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 library)
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}/" length)
      string(FIND "${path}" "${folder}/" at)
      if(at EQUAL 0 AND length GREATER best_length)
        set(best ${library})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(qmk_check_layers)
  set(names "")
  foreach(entry IN LISTS QMK_LAYERS)
    string(REGEX REPLACE "=.*" "" library "${entry}")
    list(APPEND names ${library})
  endforeach()

  set(problems "")
  foreach(library IN LISTS names)
    list(FIND names ${library} rank)
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      list(FIND names "${link}" link_rank)
      if(link_rank GREATER rank)
        string(APPEND problems "\n  ${library} links ${link}, a higher layer")
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE sources RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/*.[ch]* ${PROJECT_SOURCE_DIR}/engine/*.[ch]* ${PROJECT_SOURCE_DIR}/app/*.[ch]*
    ${PROJECT_SOURCE_DIR}/metadata/*.[ch]* ${PROJECT_SOURCE_DIR}/script/*.[ch]* ${PROJECT_SOURCE_DIR}/filelist/*.[ch]*
    ${PROJECT_SOURCE_DIR}/ui/*.[ch]* ${PROJECT_SOURCE_DIR}/mainwnd/*.[ch]*)
  foreach(source IN LISTS sources)
    _qmk_layer_of("${source}" owner)
    if(NOT owner)
      continue()
    endif()
    list(FIND names ${owner} rank)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      _qmk_layer_of("${included}" used)
      list(FIND names "${used}" used_rank)
      if(used_rank GREATER rank)
        string(APPEND problems "\n  ${source} (${owner}) includes ${included} (${used}, a higher layer)")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Library layers point upward:${problems}")
  endif()
endfunction()
