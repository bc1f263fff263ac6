# How sources become a game module, in the three forms that the engine can run.
#
# A module links none of the engine's libraries: it compiles what it shares with the engine itself, as position-
# independent code. The sandboxed form is a static executable, which the sanitizers cannot instrument, so a sanitized
# build compiles every module source a second time, into targets that end in "_plain".

set(HALVANE_MODULE_DIR ${PROJECT_SOURCE_DIR}/game/module)
if(HALVANE_SANITIZERS)
    set(HALVANE_PLAIN_SUFFIX _plain)
endif()

function(halvane_module_settings target)
    target_include_directories(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/src/engine ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE fmt::fmt-header-only glm::glm Threads::Threads)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden)
endfunction()

# halvane_module_library(<name> SOURCES <file>... [DEPENDS <module library>...] [OBJECT])
#
# Code that several modules share. It is an archive, so a file that only registers a command or a cvar is left out
# unless the library is OBJECT.
function(halvane_module_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "" "SOURCES;DEPENDS")
    set(kind STATIC)
    if(arg_OBJECT)
        set(kind OBJECT)
    endif()

    add_library(${name} ${kind} ${arg_SOURCES})
    halvane_module_settings(${name})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})

    if(HALVANE_SANITIZERS)
        list(TRANSFORM arg_DEPENDS APPEND _plain)
        add_library(${name}_plain ${kind} ${arg_SOURCES})
        halvane_module_settings(${name}_plain)
        target_link_libraries(${name}_plain PUBLIC ${arg_DEPENDS})
        set_target_properties(${name}_plain PROPERTIES HALVANE_NO_SANITIZERS ON)
    endif()
endfunction()

# halvane_module(<name> SOURCES <file>... [DEPENDS <module library>...] [OUTPUT_DIRECTORY <dir>] [OUTPUT_NAME <name>])
#
# Builds <name>-x86_64.nexe, <name>-native-exe and <name>-native-dll.so into the lib path, as the targets <name>_nexe,
# <name>_exe and <name>_dll. The target <name> builds all three and the loader.
function(halvane_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_DIRECTORY;OUTPUT_NAME" "SOURCES;DEPENDS")
    if(NOT arg_OUTPUT_DIRECTORY)
        set(arg_OUTPUT_DIRECTORY ${HALVANE_BIN_DIR})
    endif()
    if(NOT arg_OUTPUT_NAME)
        set(arg_OUTPUT_NAME ${name})
    endif()

    set(libraries ${arg_DEPENDS} module_runtime)
    halvane_module_library(${name}_code OBJECT SOURCES ${arg_SOURCES})
    list(PREPEND libraries ${name}_code)

    add_executable(${name}_exe ${HALVANE_MODULE_DIR}/executable_main.cpp)
    target_link_libraries(${name}_exe PRIVATE ${libraries})
    set_target_properties(${name}_exe PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME}-native-exe)

    add_library(${name}_dll MODULE ${HALVANE_MODULE_DIR}/library_main.cpp)
    target_link_libraries(${name}_dll PRIVATE ${libraries})
    set_target_properties(${name}_dll PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME}-native-dll PREFIX "" SUFFIX .so)
    set(forms ${name}_exe ${name}_dll)

    if(LINUX)
        target_link_options(${name}_dll PRIVATE LINKER:--version-script=${HALVANE_MODULE_DIR}/exports.map)

        list(TRANSFORM libraries APPEND "${HALVANE_PLAIN_SUFFIX}")
        add_executable(${name}_nexe ${HALVANE_MODULE_DIR}/executable_main.cpp)
        target_link_libraries(${name}_nexe PRIVATE ${libraries})
        target_link_options(${name}_nexe PRIVATE -static LINKER:--strip-debug,--gc-sections)
        set_target_properties(${name}_nexe PROPERTIES
            OUTPUT_NAME ${arg_OUTPUT_NAME}-x86_64 SUFFIX .nexe HALVANE_NO_SANITIZERS ON)
        add_dependencies(${name}_nexe nacl_loader)
        list(APPEND forms ${name}_nexe)
    endif()

    foreach(form IN LISTS forms)
        halvane_module_settings(${form})
    endforeach()
    set_target_properties(${forms} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY} LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
    add_custom_target(${name} DEPENDS ${forms})
endfunction()
