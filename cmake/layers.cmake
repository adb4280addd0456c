# Layers: who may use whom. A layer is a folder of the source tree (its own files, not its
# subfolders) or a single file. It may include its own headers and those of the layers it
# uses, transitively; Qt and X11 headers only where it uses platform/qt or is marked QT.
#
# The compiler sees every header from the source root, so include paths cannot stop a wrong
# include; check_includes.cmake does, as part of every build (target tapewise_layering).

# tapewise_layer(<layer> [QT] [USES <layer>...])
# Declares a layer without building anything. Layers it uses must be declared before it.
function(tapewise_layer layer)
    cmake_parse_arguments(arg "QT" "" "USES" ${ARGN})
    get_property(declared GLOBAL PROPERTY TAPEWISE_LAYERS)
    if(layer IN_LIST declared)
        message(FATAL_ERROR "layer ${layer} is declared twice")
    endif()
    set(allowed ${layer})
    set(qt ${arg_QT})
    foreach(used IN LISTS arg_USES)
        if(NOT used IN_LIST declared)
            message(FATAL_ERROR "layer ${layer} uses ${used}, which is not declared before it")
        endif()
        get_property(usedAllowed GLOBAL PROPERTY "TAPEWISE_ALLOWED_${used}")
        get_property(usedQt GLOBAL PROPERTY "TAPEWISE_QT_${used}")
        list(APPEND allowed ${usedAllowed})
        if(usedQt)
            set(qt ON)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL APPEND PROPERTY TAPEWISE_LAYERS ${layer})
    set_property(GLOBAL PROPERTY "TAPEWISE_ALLOWED_${layer}" "${allowed}")
    set_property(GLOBAL PROPERTY "TAPEWISE_QT_${layer}" ${qt})
endfunction()

# tapewise_library(<folder> [QT] [USES <folder>...] [EXCLUDE <file name>...])
# One static library per folder, tapewise_<last part of the folder>, from the folder's
# sources, linked to the libraries of the folders it uses. A folder with no .cpp file yet is
# declared as a layer but gets no target, so later work only drops sources in.
function(tapewise_library folder)
    cmake_parse_arguments(arg "QT" "" "USES;EXCLUDE" ${ARGN})
    set(layerArgs USES ${arg_USES})
    if(arg_QT)
        list(APPEND layerArgs QT)
    endif()
    tapewise_layer(${folder} ${layerArgs})

    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(name IN LISTS arg_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${name})
    endforeach()
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(NOT cpp)
        return()
    endif()

    get_filename_component(leaf ${folder} NAME)
    set(target tapewise_${leaf})
    add_library(${target} STATIC ${sources})
    # A wrong include is reported before anything is compiled with it.
    add_dependencies(${target} tapewise_layering)
    set_property(GLOBAL PROPERTY "TAPEWISE_TARGET_${folder}" ${target})
    foreach(used IN LISTS arg_USES)
        get_property(usedTarget GLOBAL PROPERTY "TAPEWISE_TARGET_${used}")
        if(usedTarget)
            target_link_libraries(${target} PUBLIC ${usedTarget})
        endif()
    endforeach()
endfunction()

# tapewise_link_layer(<target> <layer>)
# Links a test or a program to the library of every layer <layer> may include.
function(tapewise_link_layer target layer)
    get_property(allowed GLOBAL PROPERTY "TAPEWISE_ALLOWED_${layer}")
    foreach(used IN LISTS allowed)
        get_property(usedTarget GLOBAL PROPERTY "TAPEWISE_TARGET_${used}")
        if(usedTarget)
            target_link_libraries(${target} PRIVATE ${usedTarget})
        endif()
    endforeach()
endfunction()

# tapewise_check_includes()
# After the last layer: writes the layers and their files for check_includes.cmake and adds
# the check to the default target. It runs again only when a checked file changes.
function(tapewise_check_includes)
    get_property(layers GLOBAL PROPERTY TAPEWISE_LAYERS)
    set(content "set(TAPEWISE_LAYERS \"${layers}\")\n")
    set(files)
    foreach(layer IN LISTS layers)
        get_property(allowed GLOBAL PROPERTY "TAPEWISE_ALLOWED_${layer}")
        get_property(qt GLOBAL PROPERTY "TAPEWISE_QT_${layer}")
        string(APPEND content "set(\"TAPEWISE_ALLOWED_${layer}\" \"${allowed}\")\n")
        string(APPEND content "set(\"TAPEWISE_QT_${layer}\" \"${qt}\")\n")
        if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${layer})
            file(GLOB layerFiles CONFIGURE_DEPENDS
                ${CMAKE_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/${layer}/*.h)
            list(APPEND files ${layerFiles})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(SORT files)
    string(APPEND content "set(TAPEWISE_FILES \"${files}\")\n")
    set(rules ${CMAKE_BINARY_DIR}/layers_generated.cmake)
    file(CONFIGURE OUTPUT ${rules} CONTENT "${content}" @ONLY)

    set(stamp ${CMAKE_BINARY_DIR}/includes_checked.stamp)
    set(script ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DRULES=${rules}
            -DSTAMP=${stamp} -P ${script}
        DEPENDS ${files} ${rules} ${script}
        COMMENT "Checking every #include against the layers"
        VERBATIM)
    add_custom_target(tapewise_layering ALL DEPENDS ${stamp})
endfunction()
