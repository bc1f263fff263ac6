# Language level, warnings, sanitizers, and the tools that make a build fast when they are present.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Files and peers depend on exact rounding, so multiplications and additions are never fused.
add_compile_options(-Wall -Wextra -ffp-contract=off -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The engine's lib path: the executable, the loader, the modules and pkg/.
set(HALVANE_BIN_DIR ${PROJECT_BINARY_DIR}/bin)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HALVANE_HAVE_LLD)
if(HALVANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

set(HALVANE_SANITIZERS "" CACHE STRING "Value for -fsanitize=, such as address,undefined or thread")
if(HALVANE_SANITIZERS)
    # A target that cannot be instrumented (a static executable) sets the property HALVANE_NO_SANITIZERS.
    set(instrumented $<NOT:$<BOOL:$<TARGET_PROPERTY:HALVANE_NO_SANITIZERS>>>)
    string(REPLACE "," "$<COMMA>" sanitizers ${HALVANE_SANITIZERS})
    add_compile_options($<${instrumented}:-fsanitize=${sanitizers}> -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options($<${instrumented}:-fsanitize=${sanitizers}>)
    add_compile_definitions($<${instrumented}:HALVANE_SANITIZED>)
endif()
