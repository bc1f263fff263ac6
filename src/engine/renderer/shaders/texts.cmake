# The names that the GLSL files of this folder serve. Read by CMakeLists.txt, when the build is configured, and by
# embed.cmake, when the table is written.

# Files whose text serves several names, and those names. Every other file serves its own name.
set(shared_texts
    "depthQuad_vp.glsl=depthtile1_vp.glsl ssao_vp.glsl"
    "glass_C_vp.glsl=dispersion_C_vp.glsl refraction_C_vp.glsl"
    "windowQuad_vp.glsl=blurX_vp.glsl blurY_vp.glsl contrast_vp.glsl fogGlobal_vp.glsl volumetricFog_vp.glsl"
)

# Sets `result` to "file=name" for every name, from `files`, the names of the GLSL files. A table that would drop a
# name or give one two texts stops the build.
function(glsl_text_names files result)
    set(shared_files "")
    set(listed "")
    set(pairs "")
    foreach(share IN LISTS shared_texts)
        if(NOT share MATCHES "^([^ =]+)=([^=]+)$")
            message(FATAL_ERROR "Shared GLSL texts: \"${share}\" is not \"file=name name...\"")
        endif()
        set(file "${CMAKE_MATCH_1}")
        string(REPLACE " " ";" names "${CMAKE_MATCH_2}")
        if(NOT file IN_LIST files)
            message(FATAL_ERROR "Shared GLSL texts: there is no file ${file}, so its names would have no text")
        endif()
        if(file IN_LIST shared_files)
            message(FATAL_ERROR "Shared GLSL texts: ${file} has two rows")
        endif()
        list(APPEND shared_files "${file}")
        string(REGEX MATCH "_[vf]p\\.glsl$" kind "${file}")
        foreach(name IN LISTS names)
            if(name IN_LIST files)
                message(FATAL_ERROR "Shared GLSL texts: ${name} has a file of its own, and would have two texts")
            endif()
            if(name IN_LIST listed)
                message(FATAL_ERROR "Shared GLSL texts: ${name} is listed twice")
            endif()
            string(REGEX MATCH "_[vf]p\\.glsl$" nameKind "${name}")
            if(NOT kind OR NOT nameKind STREQUAL kind)
                message(FATAL_ERROR "Shared GLSL texts: ${file} cannot serve ${name}: a name ends in _vp.glsl or "
                                    "_fp.glsl, as the file does")
            endif()
            list(APPEND listed "${name}")
            list(APPEND pairs "${file}=${name}")
        endforeach()
    endforeach()
    foreach(file IN LISTS files)
        if(NOT file IN_LIST shared_files)
            list(APPEND pairs "${file}=${file}")
        endif()
    endforeach()
    set(${result} "${pairs}" PARENT_SCOPE)
endfunction()
