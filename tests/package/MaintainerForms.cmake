# TIKORA_MAINTAINER's check against the forms a builder may give: cmake -P this file.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DebianMaintainer.cmake)

# Each case: the value, then "ok" or "refused".
set(cases
    "El equipo de desarrollo de Tikora <tikora@tikora.example>|ok"
    "Ana Pérez <ana.perez@empresa.com.mx>|ok"
    "Ana <ana+paquetes@empresa.mx>|ok"
    "Tikora <tikora@localhost>|refused"
    "Tikora <tikora@empresa.>|refused"
    "<ana@empresa.mx>|refused"
    "Ana ana@empresa.mx|refused"
    "ana@empresa.mx|refused"
    "Ana <ana@@empresa.mx>|refused"
    "Ana <ana@empresa.mx> extra|refused"
    "Ana <>|refused"
    "|refused")
set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 value)
    list(GET parts 1 expected)
    tikora_maintainer_problem("${value}" problem)
    if(problem)
        set(got refused)
    else()
        set(got ok)
    endif()
    if(NOT got STREQUAL expected)
        message(SEND_ERROR "\"${value}\": ${got}, expected ${expected}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
list(LENGTH cases count)
message(STATUS "${count} maintainer forms checked, ${failures} wrong")
