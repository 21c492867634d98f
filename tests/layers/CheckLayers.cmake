# Checks that the lower layers include only downwards: src/channels uses none
# of the other layers, src/tree uses src/channels, and neither uses a Qt module
# other than Qt Core (no widget, no QtGui class such as QAction). Prints each
# include that breaks this and fails when there is one.
#
#   cmake -DSOURCE_DIR=<folder of the layers> -DQT_HEADERS=<folder of QtCore/, QtWidgets/, ...> -P CheckLayers.cmake

cmake_minimum_required(VERSION 3.25)

# The layers each checked layer may include, its own among them.
set(uses_channels channels)
set(uses_tree channels tree)

# Every header of a Qt module but Qt Core, by the name an include gives.
file(GLOB qt_modules RELATIVE "${QT_HEADERS}" "${QT_HEADERS}/Qt*")
list(REMOVE_ITEM qt_modules QtCore)
if(NOT qt_modules)
    message(FATAL_ERROR "no Qt modules in QT_HEADERS '${QT_HEADERS}'")
endif()
set(other_qt_headers)
foreach(module IN LISTS qt_modules)
    file(GLOB headers RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
    list(APPEND other_qt_headers ${headers})
endforeach()

# The layer of the project file an include names: the first of the folders the
# compiler searches that holds it (the including file's own folder only for
# quoted includes); none for a file outside the project.
function(included_layer file delimiter name out)
    set(folders "${SOURCE_DIR}")
    if(delimiter STREQUAL "\"")
        get_filename_component(own_folder "${file}" DIRECTORY)
        list(PREPEND folders "${own_folder}")
    endif()
    foreach(folder IN LISTS folders)
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE path)
        if(EXISTS "${path}")
            cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE relative)
            if(relative MATCHES "^([^./][^/]*)/")
                set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
                return()
            endif()
            break()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

set(refusals 0)
macro(refuse text)
    message(NOTICE "${text}")
    math(EXPR refusals "${refusals} + 1")
endmacro()

foreach(layer IN ITEMS channels tree)
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    if(NOT files)
        message(FATAL_ERROR "no source files in '${SOURCE_DIR}/${layer}'")
    endif()
    list(JOIN uses_${layer} ", " uses)
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(include IN LISTS includes)
            if(NOT include MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
                continue() # a piece of a line that held a semicolon
            endif()
            set(name "${CMAKE_MATCH_2}")
            included_layer("${SOURCE_DIR}/${file}" "${CMAKE_MATCH_1}" "${name}" included)
            if(included)
                if(NOT included IN_LIST uses_${layer})
                    refuse("${file} includes ${name}: ${layer} uses only ${uses}")
                endif()
            elseif(name MATCHES "^Qt[A-Za-z]+/" AND NOT name MATCHES "^QtCore/" OR name IN_LIST other_qt_headers)
                refuse("${file} includes ${name}: ${layer} uses no Qt module but Qt Core")
            endif()
        endforeach()
    endforeach()
endforeach()

if(refusals GREATER 0)
    message(FATAL_ERROR "${refusals} includes cross the layers")
endif()
