# tikora_core_folders(<var> <common folder>): the folders of common/ that make the
# core library, every one but ui/, so that a new folder joins the core without an
# edit. The build and the check that the core reaches for no widget both ask here.
function(tikora_core_folders out common)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${common} ${common}/*)
    set(folders)
    foreach(child ${children})
        if(IS_DIRECTORY ${common}/${child} AND NOT child STREQUAL "ui")
            list(APPEND folders ${child})
        endif()
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()
