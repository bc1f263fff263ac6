# Writes OUTPUT: a constant for each GLSL file beside this script, and SHADER_TEXTS, which gives every name its text.
# Beside OUTPUT, glsl/ receives a file of every name, as shaderpath expects them.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(GLOB files RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*.glsl)
glsl_text_names("${files}" pairs)

file(REMOVE_RECURSE ${folder}/glsl)
set(texts "")
foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME_WE)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/${file} text_${stem})
    string(APPEND texts "constexpr char text_${stem}[] = R\"glsl(${text_${stem}})glsl\";\n")
endforeach()
set(rows "")
foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 file)
    list(GET pair 1 name)
    get_filename_component(stem ${file} NAME_WE)
    list(APPEND rows "{\"glsl/${name}\", text_${stem}},\n")
    file(WRITE ${folder}/glsl/${name} "${text_${stem}}")
endforeach()
list(SORT rows)
list(JOIN rows "" rows)
file(WRITE ${OUTPUT} "${texts}\nconstexpr std::pair<std::string_view, const char*> SHADER_TEXTS[] = {\n${rows}};\n")
