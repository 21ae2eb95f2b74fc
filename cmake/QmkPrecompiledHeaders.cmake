# Most of a source's compile time goes to parsing the same Qt and standard headers again: each
# library and test program parses them once, into a precompiled header.
set(QMK_PCH_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString>
  <QStringList> <QVariant> <algorithm> <functional> <memory> <optional> <vector>)
set(QMK_PCH_WIDGETS <QApplication> <QPainter> <QWidget> <QtWidgets>)

option(QMK_PRECOMPILED_HEADERS "Parse the common headers once per target" OFF)

function(_qmk_precompile target)
  if(NOT QMK_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "STATIC_LIBRARY|EXECUTABLE")
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  set(headers ${QMK_PCH_CORE})
  if("Qt6::Widgets" IN_LIST links OR "qmk_ui" IN_LIST links OR "qmk_filelist" IN_LIST links
     OR "qmk_mainwnd" IN_LIST links OR "qmk_dialogs" IN_LIST links OR "qmk_test_support" IN_LIST links)
    list(APPEND headers ${QMK_PCH_WIDGETS})
  endif()
  if("qmk_test_support" IN_LIST links)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Every library of the layers; qmk_add_test() does the same for each test program.
function(qmk_precompile_headers)
  foreach(entry IN LISTS QMK_LAYERS)
    string(REGEX REPLACE "=.*" "" library "${entry}")
    _qmk_precompile(${library})
  endforeach()
endfunction()
