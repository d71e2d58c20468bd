# Build-time artwork drawn by tools/artgen from a table (see tools/artgen/ArtTable.h).
#
# lx62_add_artwork(<target> TABLE <tsv> PREFIX <resource prefix> [QRC_VAR <var>] [FILES_VAR <var>])
#
# Draws every row of the table into ${CMAKE_CURRENT_BINARY_DIR}/<target>/<name>.png whenever the
# table or the generator changes, and writes <target>.qrc beside them listing the images under
# PREFIX, so ":<PREFIX>/<name>.png" names each one. <target> is a custom target that builds the
# images. The .qrc path and the image paths come back in QRC_VAR and FILES_VAR and stay on the
# target as the properties LX62_ARTWORK_QRC, LX62_ARTWORK_FILES and LX62_ARTWORK_DIR.
#
# A Qt target compiles them in with AUTORCC:
#   lx62_add_artwork(mixer_images TABLE artwork/images.tsv PREFIX /images QRC_VAR images_qrc)
#   target_sources(Panorel_LX62 PRIVATE ${images_qrc})
#   set_target_properties(Panorel_LX62 PROPERTIES AUTORCC ON)
#   add_dependencies(Panorel_LX62 mixer_images)
# (a static library holding the .qrc also needs Q_INIT_RESOURCE(<target>) in the program).
function(lx62_add_artwork target)
    cmake_parse_arguments(ARG "" "TABLE;PREFIX;QRC_VAR;FILES_VAR" "" ${ARGN})
    if(NOT ARG_TABLE OR NOT ARG_PREFIX)
        message(FATAL_ERROR "lx62_add_artwork(${target}): TABLE and PREFIX are required")
    endif()
    if(NOT ARG_PREFIX MATCHES "^/[A-Za-z0-9_/-]*$")
        message(FATAL_ERROR "lx62_add_artwork(${target}): PREFIX \"${ARG_PREFIX}\" must be a path like /images")
    endif()
    get_filename_component(table "${ARG_TABLE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${table}")
        message(FATAL_ERROR "lx62_add_artwork(${target}): no table ${table}")
    endif()
    # The image list is read here, so a new row re-runs the configuration.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    file(READ "${table}" text)
    # A row starts with its name and a tab; comment lines start with '#'. The generator applies
    # the same name rule and rejects anything else in the table. (MATCHALL would let "^" match
    # after every hit, so each row is found by the newline before it.)
    string(REGEX MATCHALL "\n[A-Za-z0-9_-]+\t" heads "\n${text}")
    if(NOT heads)
        message(FATAL_ERROR "lx62_add_artwork(${target}): ${table} lists no images")
    endif()

    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    set(files "")
    set(entries "")
    foreach(head IN LISTS heads)
        string(REGEX REPLACE "[\n\t]" "" name "${head}")
        list(APPEND files "${out_dir}/${name}.png")
        string(APPEND entries "    <file>${name}.png</file>\n")
    endforeach()

    # The .qrc is an output of the drawing step, so whatever compiles it (AUTORCC, rcc) runs after
    # the images exist, in this directory or any other.
    set(qrc "${out_dir}/${target}.qrc")
    file(GENERATE OUTPUT "${qrc}.in" CONTENT
         "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"${ARG_PREFIX}\">\n${entries}</qresource>\n</RCC>\n")
    add_custom_command(OUTPUT ${files} "${qrc}"
        # fontconfig keeps its caches until exit; a sanitizer build must not fail the build on them.
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lx62_artgen> "${table}" "${out_dir}"
        COMMAND ${CMAKE_COMMAND} -E copy "${qrc}.in" "${qrc}"
        DEPENDS "${table}" "${qrc}.in" lx62_artgen
        COMMENT "Drawing artwork ${target}"
        VERBATIM)
    add_custom_target(${target} DEPENDS ${files} "${qrc}")
    set_target_properties(${target} PROPERTIES
        LX62_ARTWORK_QRC "${qrc}" LX62_ARTWORK_FILES "${files}" LX62_ARTWORK_DIR "${out_dir}")
    if(ARG_QRC_VAR)
        set(${ARG_QRC_VAR} "${qrc}" PARENT_SCOPE)
    endif()
    if(ARG_FILES_VAR)
        set(${ARG_FILES_VAR} "${files}" PARENT_SCOPE)
    endif()
endfunction()
