# Where the build's processor time goes, and what keeps it down (the full test run has to fit in
# its time on two cores).

# lx62_unity_build(target [APART source...]): compiles the target's sources in batches of a few, one
# translation unit per batch. Every source of a Qt library parses Qt's headers, which is most of its
# compile time; a batch parses them once. A source whose file-local names are also another source's
# is compiled APART (a clash fails the build, so it cannot go unseen).
function(lx62_unity_build target)
    cmake_parse_arguments(ARG "" "" "APART" ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 8)
    if(ARG_APART)
        set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# lx62_generated_sources_without_precompiled_header(): a test program's generated sources (the
# moc output of AUTOMOC, most of the time an empty file; images compiled in as resources) need none
# of the precompiled header the program reuses, and loading it costs more than compiling them
# (about 7 s of processor time for the widget tests' header). Called once every target exists.
function(lx62_generated_sources_without_precompiled_header)
    get_property(tests GLOBAL PROPERTY LX62_TEST_TARGETS)
    foreach(target IN LISTS tests)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT reused)
            continue()
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(generated)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            list(APPEND generated ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
        endif()
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            if(IS_ABSOLUTE "${source}" AND source MATCHES "^${CMAKE_BINARY_DIR}/.*\\.cpp$")
                list(APPEND generated ${source})
            endif()
        endforeach()
        if(generated)
            set_source_files_properties(${generated} DIRECTORY ${source_dir}
                                        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
