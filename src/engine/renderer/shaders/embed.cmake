# Writes OUTPUT: one {name, text} initialiser for each GLSL file beside this script.

file(GLOB paths ${CMAKE_CURRENT_LIST_DIR}/*.glsl)
set(rows "")
foreach(path IN LISTS paths)
    get_filename_component(name ${path} NAME)
    file(READ ${path} text)
    string(APPEND rows "{\"glsl/${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE ${OUTPUT} "${rows}")
