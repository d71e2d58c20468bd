# lx62_add_vst3_plugin(<Name> SOURCES ... LIBS ...)
#
# Builds a VST3 plug-in module and lays it out as a bundle in the build tree:
#   ${CMAKE_BINARY_DIR}/VST3/<Name>.vst3/Contents/x86_64-linux/<Name>.so
# The module gets the three exports of sdk/vst/ModuleMain.cpp (GetPluginFactory, ModuleEntry,
# ModuleExit) and exports nothing else. The bundle folder is the target property LX62_VST3_BUNDLE.

set(LX62_VST3_EXPORTS_MAP ${CMAKE_BINARY_DIR}/lx62-vst3-exports.map)
file(CONFIGURE OUTPUT ${LX62_VST3_EXPORTS_MAP} @ONLY CONTENT
     "{\n  global:\n    GetPluginFactory;\n    ModuleEntry;\n    ModuleExit;\n  local:\n    *;\n};\n")

function(lx62_add_vst3_plugin name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    lx62_add_library(${name} MODULE
        SOURCES ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/sdk/vst/ModuleMain.cpp
        LIBS lx62_sdk ${ARG_LIBS})
    set(bundle ${CMAKE_BINARY_DIR}/VST3/${name}.vst3)
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${name}
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
        LINK_DEPENDS ${LX62_VST3_EXPORTS_MAP}
        LX62_VST3_BUNDLE ${bundle})
    target_link_options(${name} PRIVATE -Wl,--version-script=${LX62_VST3_EXPORTS_MAP})
endfunction()
