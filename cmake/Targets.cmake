# How a folder becomes a library.

# halvane_library(<name> SOURCES <file>... [DEPENDS <target>...] [USES <target>...] [INCLUDE_ROOT <dir>])
#
# Commands and cvars register themselves from static objects, which a linker drops from an archive. So the sources
# form the OBJECT library <name>_objects, and linking <name> brings its objects and those of all it depends on.
# DEPENDS are visible in the library's headers, USES only in its sources. Headers are included by their path below
# INCLUDE_ROOT (default: src/engine).
function(halvane_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "INCLUDE_ROOT" "SOURCES;DEPENDS;USES")
    if(NOT arg_INCLUDE_ROOT)
        set(arg_INCLUDE_ROOT ${PROJECT_SOURCE_DIR}/src/engine)
    endif()

    add_library(${name}_objects OBJECT ${arg_SOURCES})
    target_include_directories(${name}_objects PUBLIC ${arg_INCLUDE_ROOT})
    target_link_libraries(${name}_objects PUBLIC ${arg_DEPENDS} PRIVATE ${arg_USES})

    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_objects $<TARGET_OBJECTS:${name}_objects>)
endfunction()

# halvane_sources(<name> <file>...): adds a sub-folder's files to the library of a folder above it.
function(halvane_sources name)
    target_sources(${name}_objects PRIVATE ${ARGN})
endfunction()
