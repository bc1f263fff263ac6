# Checks the names that the GLSL files serve: a table of shared texts that would drop a name or give one two texts
# stops the build. Run with cmake -P; with TABLE set (its rows split by "|"), it runs that table alone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../src/engine/renderer/shaders/texts.cmake)

if(DEFINED TABLE)
    string(REPLACE "|" ";" shared_texts "${TABLE}")
    glsl_text_names("a_vp.glsl;b_vp.glsl;c_fp.glsl" pairs)
    message("names: ${pairs}")
    return()
endif()

function(expect table said)
    execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -P ${CMAKE_CURRENT_LIST_FILE}
                    OUTPUT_QUIET ERROR_VARIABLE output RESULT_VARIABLE result)
    string(REGEX REPLACE "\n *" " " output "${output}")
    string(FIND "${output}" "${said}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "With \"${table}\" the build should say \"${said}\", not: ${output}")
    elseif(said MATCHES "^names: " AND NOT result EQUAL 0)
        message(SEND_ERROR "With \"${table}\" the build should go on")
    endif()
endfunction()

expect("a_vp.glsl=x_vp.glsl y_vp.glsl"
       "names: a_vp.glsl=x_vp.glsl;a_vp.glsl=y_vp.glsl;b_vp.glsl=b_vp.glsl;c_fp.glsl=c_fp.glsl")
expect("A_vp.glsl=x_vp.glsl" "there is no file A_vp.glsl")
expect("a_vpXglsl=x_vp.glsl" "there is no file a_vpXglsl")
expect("a_vp.glsl=b_vp.glsl" "b_vp.glsl has a file of its own")
expect("a_vp.glsl=x_vp.glsl|b_vp.glsl=x_vp.glsl" "x_vp.glsl is listed twice")
expect("a_vp.glsl=x_vp.glsl|a_vp.glsl=y_vp.glsl" "a_vp.glsl has two rows")
expect("a_vp.glsl=x_fp.glsl" "a_vp.glsl cannot serve x_fp.glsl")
expect("a_vp.glsl" "is not \"file=name name...\"")
