# Build-time artwork drawn by tools/artgen from a table (see tools/artgen/ArtTable.h).
#
# lx62_add_artwork(<target> TABLE <tsv> [PREFIX <resource prefix>] [QRC_VAR <var>] [RCC_SOURCE_VAR <var>]
#                  [FILES_VAR <var>] [EMBED_VAR <var>] [TEST] [WITH_TABLE])
#
# Draws every row of the table into ${CMAKE_CURRENT_BINARY_DIR}/<target>/<name>.png whenever the
# table or the generator changes. With PREFIX it writes <target>.qrc beside them listing the
# images under PREFIX, so ":<PREFIX>/<name>.png" names each one. <target> is a custom target that
# builds the images. The .qrc path and the image paths come back in QRC_VAR and FILES_VAR and stay
# on the target as the properties LX62_ARTWORK_QRC, LX62_ARTWORK_FILES and LX62_ARTWORK_DIR.
#
# EMBED_VAR receives the path of a generated C++ source that compiles the images into whatever
# target lists it, as "PNG" resources named in upper case with the extension ("vlcs_knb" ->
# "VLCS_KNB.PNG"), found with FindResourceW (platform/gdiplus/Resources.h; link lx62_gdiplus):
#   lx62_add_artwork(reverb_images TABLE artwork/images.tsv EMBED_VAR reverb_images_cpp)
#   target_sources(LX62-Sonaris_ROOM PRIVATE ${reverb_images_cpp})
# WITH_TABLE also lists the table as ":<PREFIX>/artwork.tsv" (frame counts read at run time).
# TEST paints the coded test artwork instead of the looks (tools/artgen/TestArt.h).
#
# A Qt target compiles them in through the C++ source Qt's rcc makes of the .qrc (RCC_SOURCE_VAR;
# AUTORCC would check a .qrc made at build time again at every build):
#   lx62_add_artwork(mixer_images TABLE artwork/images.tsv PREFIX /images RCC_SOURCE_VAR images_cpp)
#   target_sources(Panorel_LX62 PRIVATE ${images_cpp})
#   add_dependencies(Panorel_LX62 mixer_images)
# (a static library holding them also needs Q_INIT_RESOURCE(<target>) in the program).
function(lx62_add_artwork target)
    cmake_parse_arguments(ARG "TEST;WITH_TABLE" "TABLE;PREFIX;QRC_VAR;RCC_SOURCE_VAR;FILES_VAR;EMBED_VAR" "" ${ARGN})
    if(NOT ARG_TABLE OR (NOT ARG_PREFIX AND NOT ARG_EMBED_VAR))
        message(FATAL_ERROR "lx62_add_artwork(${target}): TABLE and PREFIX or EMBED_VAR are required")
    endif()
    if(ARG_PREFIX AND NOT ARG_PREFIX MATCHES "^/[A-Za-z0-9_/-]*$")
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

    set(flags "")
    if(ARG_TEST)
        list(APPEND flags --test)
    endif()
    set(outputs ${files})
    set(embedded "")
    if(ARG_EMBED_VAR)
        set(embedded "${out_dir}/${target}_resources.cpp")
        list(APPEND flags --embed "${embedded}")
        list(APPEND outputs "${embedded}")
    endif()
    # The .qrc is an output of the drawing step, so whatever compiles it (AUTORCC, rcc) runs after
    # the images exist, in this directory or any other.
    set(qrc "")
    set(copy_qrc "")
    set(qrc_in "")
    if(ARG_PREFIX)
        # WITH_TABLE puts the table itself beside the images ("<prefix>/artwork.tsv"): a control
        # reads an image's frame count from the same row that drew it.
        set(table_entry "")
        if(ARG_WITH_TABLE)
            set(table_entry "    <file alias=\"artwork.tsv\">${table}</file>\n")
        endif()
        set(qrc "${out_dir}/${target}.qrc")
        set(qrc_in "${qrc}.in")
        file(GENERATE OUTPUT "${qrc_in}" CONTENT
             "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"${ARG_PREFIX}\">\n${entries}${table_entry}</qresource>\n</RCC>\n")
        set(copy_qrc COMMAND ${CMAKE_COMMAND} -E copy "${qrc_in}" "${qrc}")
        list(APPEND outputs "${qrc}")
    endif()
    add_custom_command(OUTPUT ${outputs}
        # fontconfig keeps its caches until exit; a sanitizer build must not fail the build on them.
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lx62_artgen> ${flags} "${table}" "${out_dir}"
        ${copy_qrc}
        DEPENDS "${table}" ${qrc_in} lx62_artgen
        COMMENT "Drawing artwork ${target}"
        VERBATIM)
    add_custom_target(${target} DEPENDS ${outputs})
    set_target_properties(${target} PROPERTIES
        LX62_ARTWORK_QRC "${qrc}" LX62_ARTWORK_FILES "${files}" LX62_ARTWORK_DIR "${out_dir}")
    if(ARG_QRC_VAR)
        set(${ARG_QRC_VAR} "${qrc}" PARENT_SCOPE)
    endif()
    if(ARG_RCC_SOURCE_VAR)
        # The drawing step rewrites the .qrc whenever it draws, so the .qrc alone tells when to run.
        set(rcc_source "${out_dir}/qrc_${target}.cpp")
        add_custom_command(OUTPUT "${rcc_source}"
            COMMAND Qt6::rcc --name ${target} --output "${rcc_source}" "${qrc}"
            DEPENDS "${qrc}" Qt6::rcc
            COMMENT "Compiling the resources of ${target}"
            VERBATIM)
        # Kept out of batched compiles: it is large and changes alone.
        set_source_files_properties("${rcc_source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        set(${ARG_RCC_SOURCE_VAR} "${rcc_source}" PARENT_SCOPE)
    endif()
    if(ARG_FILES_VAR)
        set(${ARG_FILES_VAR} "${files}" PARENT_SCOPE)
    endif()
    if(ARG_EMBED_VAR)
        set(${ARG_EMBED_VAR} "${embedded}" PARENT_SCOPE)
    endif()
endfunction()
