# Writes OUTPUT: a constant for each GLSL file beside this script, and SHADER_TEXTS, which gives every name its text.
# Beside OUTPUT, glsl/ receives a file of every name, as shaderpath expects them.

# Files whose text serves several names, and those names. Every other file serves its own name.
set(shared_texts
    "windowQuad_vp.glsl=blurX_vp.glsl blurY_vp.glsl contrast_vp.glsl fogGlobal_vp.glsl volumetricFog_vp.glsl"
    "glass_C_vp.glsl=dispersion_C_vp.glsl refraction_C_vp.glsl"
)

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(REMOVE_RECURSE ${folder}/glsl)
file(GLOB paths ${CMAKE_CURRENT_LIST_DIR}/*.glsl)
set(texts "")
set(rows "")
foreach(path IN LISTS paths)
    get_filename_component(file ${path} NAME)
    get_filename_component(stem ${path} NAME_WE)
    file(READ ${path} text)
    string(APPEND texts "constexpr char text_${stem}[] = R\"glsl(${text})glsl\";\n")

    set(names ${file})
    foreach(share IN LISTS shared_texts)
        if(share MATCHES "^${file}=(.*)$")
            string(REPLACE " " ";" names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    foreach(name IN LISTS names)
        list(APPEND rows "{\"glsl/${name}\", text_${stem}},\n")
        file(WRITE ${folder}/glsl/${name} "${text}")
    endforeach()
endforeach()
list(SORT rows)
list(JOIN rows "" rows)
file(WRITE ${OUTPUT} "${texts}\nconstexpr std::pair<std::string_view, const char*> SHADER_TEXTS[] = {\n${rows}};\n")
