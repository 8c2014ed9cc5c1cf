# cmake -DCOMMON=<common folder> -P CoreIncludesNoWidget.cmake
# Fails when a file of the core's folders includes or declares a widget class or
# reaches up into ui/: the core is what tikora-db and the fuzzers link alone.
get_filename_component(COMMON "${COMMON}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CoreFolders.cmake)
tikora_core_folders(core_folders ${COMMON})
set(widget_classes QWidget QLineEdit QMessageBox QApplication QtWidgets QDialog QMainWindow QAbstractButton
    QPushButton QLabel QPrinter QPrintDialog QtPrintSupport)
string(JOIN "|" classes ${widget_classes})
set(pattern "^[ \t]*(#[ \t]*include[ \t]*[<\"](${classes}|QtWidgets/|ui/)|class[ \t]+(${classes})[ \t]*;)")

set(files)
foreach(folder ${core_folders})
    if(NOT IS_DIRECTORY "${COMMON}/${folder}")
        message(FATAL_ERROR "no core folder ${COMMON}/${folder}")
    endif()
    file(GLOB_RECURSE found "${COMMON}/${folder}/*.h" "${COMMON}/${folder}/*.cpp")
    list(APPEND files ${found})
endforeach()
if(NOT files)
    message(FATAL_ERROR "no source under ${COMMON}: the check would prove nothing")
endif()

set(offences "")
foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "${pattern}")
    if(lines)
        file(RELATIVE_PATH name "${COMMON}" "${file}")
        # The lines themselves may end in a semicolon, which a CMake list cannot keep.
        string(REGEX MATCHALL "(${classes}|QtWidgets/|ui/[A-Za-z]+)" what "${lines}")
        list(REMOVE_DUPLICATES what)
        string(APPEND offences "\n  ${name}: ${what}")
    endif()
endforeach()
if(NOT offences STREQUAL "")
    message(FATAL_ERROR "the core reaches for widgets:${offences}")
endif()

