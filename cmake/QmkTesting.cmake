# qmk_add_test(<target> [SHARDS <n>] [LABELS <label>...] [TEMP_IN_MEMORY]): registers a test program
# with CTest. Each program runs as one process, or as <n> processes that split its cases (GoogleTest
# sharding) so that a long program does not hold up a parallel run. Every test program shares one
# main() and the Qt printers (tests/support).
# TEMP_IN_MEMORY puts the program's temporary folders (its home, profiles, files) on the machine's
# tmpfs: the profile store syncs every write to disk, which on a busy disk costs a window test most
# of its time. Not for tests that need the temporary folder on another file system than /dev/shm.
# In a sanitizer build every test carries the sanitizer's options, so ctest, a preset or
# tools/sanitizers.sh run them alike.
if(QMK_SANITIZE STREQUAL "address")
  set(QMK_SANITIZER_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")
elseif(QMK_SANITIZE STREQUAL "thread")
  set(QMK_SANITIZER_ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp second_deadlock_stack=1")
endif()

function(qmk_add_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TEMP_IN_MEMORY" "SHARDS" "LABELS")
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  target_link_libraries(${target} PRIVATE qmk_test_support)
  set(environment "QT_QPA_PLATFORM=offscreen" ${QMK_SANITIZER_ENVIRONMENT})
  if(arg_TEMP_IN_MEMORY AND IS_DIRECTORY /dev/shm)
    list(APPEND environment "TMPDIR=/dev/shm")
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(name ${target})
    if(arg_SHARDS GREATER 1)
      set(name ${target}/${shard})
    endif()
    add_test(NAME ${name} COMMAND ${target})
    # A program that hangs fails with its output rather than holding CI to its end. The longest takes
    # about 20 minutes under a sanitizer on a busy machine.
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 3000
      ENVIRONMENT "GTEST_SHARD_INDEX=${shard};GTEST_TOTAL_SHARDS=${arg_SHARDS};${environment}"
      LABELS "${target};${arg_LABELS}")
  endforeach()
endfunction()
