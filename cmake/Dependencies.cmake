# The installed libraries, each as a target deps::<name>. scripts/packages.txt lists their Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(halvane_dependency name)
    pkg_check_modules(dep_${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
    add_library(deps::${name} ALIAS PkgConfig::dep_${name})
endfunction()

halvane_dependency(curl libcurl)
halvane_dependency(freetype freetype2)
halvane_dependency(geoip geoip)
halvane_dependency(glew glew)
halvane_dependency(jpeg libjpeg)
halvane_dependency(minizip minizip)
halvane_dependency(nettle nettle hogweed gmp)
halvane_dependency(ogg ogg)
halvane_dependency(openal openal)
halvane_dependency(opusfile opusfile)
halvane_dependency(png libpng)
halvane_dependency(sdl sdl2)
halvane_dependency(vorbisfile vorbisfile)
halvane_dependency(webp libwebp)
halvane_dependency(zlib zlib)
if(LINUX)
    halvane_dependency(seccomp libseccomp)
endif()

find_package(Iconv REQUIRED)
find_package(OpenGL REQUIRED)
find_package(glm REQUIRED)

# Used header-only, so that a static game module needs no archive of it.
find_package(fmt REQUIRED)
