# How game data becomes a package in bin/pkg/. The same files always give the same bytes, and so the same checksum.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# halvane_package(<name> VERSION <version> [DIRECTORY <dir>] [OUTPUT_DIRECTORY <dir>])
#
# The target package_<name> zips the files below DIRECTORY, and whatever other folders add with the two functions
# below, into <name>_<version>.hpk.
function(halvane_package name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION;DIRECTORY;OUTPUT_DIRECTORY" "")
    if(NOT arg_OUTPUT_DIRECTORY)
        set(arg_OUTPUT_DIRECTORY ${HALVANE_BIN_DIR}/pkg)
    endif()

    # The script runs in every build and leaves an archive alone that is up to date. That spares each contributor
    # from declaring every file it generates.
    set(archive ${arg_OUTPUT_DIRECTORY}/${name}_${arg_VERSION}.hpk)
    add_custom_target(package_${name} ALL
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make-package
                --stamp ${CMAKE_CURRENT_BINARY_DIR}/package_${name}.stamp ${archive}
                "$<GENEX_EVAL:$<TARGET_PROPERTY:package_${name},HALVANE_CONTENTS>>"
        BYPRODUCTS ${archive}
        COMMENT "Updating package ${name}"
        COMMAND_EXPAND_LISTS VERBATIM)

    if(arg_DIRECTORY)
        halvane_package_directory(${name} ${arg_DIRECTORY})
    endif()
endfunction()

# halvane_package_directory(<name> <dir> [AS <directory in the package>] [NEEDS <target>...])
#
# Adds every file below a directory. NEEDS are the targets that generate them.
function(halvane_package_directory name directory)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "AS" "NEEDS")
    cmake_path(ABSOLUTE_PATH directory)
    halvane_package_file(${name} ${directory} AS "${arg_AS}" NEEDS ${arg_NEEDS})
endfunction()

# halvane_package_file(<name> <absolute path> AS <path in the package> [NEEDS <target>...])
#
# Adds one file. The path may be a generator expression such as $<TARGET_FILE:...>.
function(halvane_package_file name source)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "AS" "NEEDS")
    set_property(TARGET package_${name} APPEND PROPERTY HALVANE_CONTENTS "${arg_AS}=${source}")
    if(arg_NEEDS)
        add_dependencies(package_${name} ${arg_NEEDS})
    endif()
endfunction()
