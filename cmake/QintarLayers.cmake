# Include roots by layer. Every header is named from src/ ("session/ports.h"),
# yet a library offers only its own folder: it publishes an include root in
# the build tree that holds a link to that folder alone. A target therefore
# sees a folder only where it links a library of that folder, and an include
# against the arrows of the layer table fails to compile. The session offers
# its ports apart from the rest (qintar_session_ports), so the windows, which
# link only the ports, cannot reach its handlers, nor the protocol, which the
# ports do not link. tests/layers shows both.
set(QINTAR_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

function(qintar_offer_root target root)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# qintar_offer_folder(TARGET FOLDER): TARGET offers src/FOLDER, FOLDER being
# "core" or a subfolder such as "platform/endpoints".
function(qintar_offer_folder target folder)
    string(REPLACE "/" "_" name ${folder})
    set(root ${QINTAR_INCLUDE_ROOTS}/${name})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    qintar_offer_root(${target} ${root})
endfunction()

# qintar_offer_headers(TARGET FOLDER HEADER...): TARGET offers only these
# headers of src/FOLDER; a header dropped from the list is no longer offered.
function(qintar_offer_headers target folder)
    set(dir ${QINTAR_INCLUDE_ROOTS}/${target}/${folder})
    file(MAKE_DIRECTORY ${dir})
    file(GLOB offered LIST_DIRECTORIES false ${dir}/*)
    if(offered)
        file(REMOVE ${offered})
    endif()
    foreach(header ${ARGN})
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/${header})
            message(FATAL_ERROR "${target} offers src/${folder}/${header}, which does not exist")
        endif()
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${dir}/${header} SYMBOLIC)
    endforeach()
    qintar_offer_root(${target} ${QINTAR_INCLUDE_ROOTS}/${target})
endfunction()
