# How tests are declared. Labels: "unit" (GoogleTest programs), "older_gl" (the same on other contexts), "e2e" (the
# real program) and "format".

find_package(GTest REQUIRED)

# halvane_test(<name> SOURCES <file>... DEPENDS <target>... [NEEDS <target>...] [DISPLAY] [TIMEOUT <seconds>])
#
# One GoogleTest program, built as tests/bin/<name>. NEEDS are built first but not linked (packages, modules).
# DISPLAY runs it on an X server of its own.
function(halvane_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "TIMEOUT" "SOURCES;DEPENDS;NEEDS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()

    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS} test_support GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE HALVANE_BIN_DIR="${HALVANE_BIN_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()

    if(arg_DISPLAY)
        set(launcher ${PROJECT_SOURCE_DIR}/scripts/with-display)
    endif()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${name}> --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT ${arg_TIMEOUT})
endfunction()

# halvane_renderer_test(<name> SOURCES <file>... [DEPENDS <target>...] [NEEDS <target>...] [ALL_CONTEXTS])
#
# A test program that may use Support::RendererTest. With ALL_CONTEXTS it also runs on OpenGL 3.2 and 2.1.
function(halvane_renderer_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ALL_CONTEXTS" "" "SOURCES;DEPENDS;NEEDS")
    halvane_test(${name} DISPLAY
        SOURCES ${arg_SOURCES}
        DEPENDS test_renderer ${arg_DEPENDS}
        NEEDS package_vostrel ${arg_NEEDS})

    if(arg_ALL_CONTEXTS)
        foreach(version 3.2 2.1)
            add_test(NAME ${name}_gl${version}
                COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:${name}> --gtest_brief=1)
            set_tests_properties(${name}_gl${version} PROPERTIES
                LABELS older_gl TIMEOUT 300 ENVIRONMENT HALVANE_TEST_GL=${version})
        endforeach()
    endif()
endfunction()
