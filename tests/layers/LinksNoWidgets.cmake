# cmake -DPROGRAM=<file> -P LinksNoWidgets.cmake
# Fails when the program loads Qt's widget library or its printing, directly or
# through another: printing is the administrator's window's alone.
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "no such program: ${PROGRAM}")
endif()
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed (${result})")
endif()
if(NOT libraries MATCHES "libQt6Core")
    message(FATAL_ERROR "ldd of ${PROGRAM} lists no Qt at all, so it proves nothing:\n${libraries}")
endif()
string(REGEX MATCH "libQt6(Widgets|PrintSupport)[^ \n]*" widgets "${libraries}")
if(widgets)
    message(FATAL_ERROR "${PROGRAM} loads ${widgets}: it must stand on tikora_core alone")
endif()
