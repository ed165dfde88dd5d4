find_package(PkgConfig REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)

pkg_check_modules(engineLibraries REQUIRED IMPORTED_TARGET sdl2 glesv2 openal freetype2 stb libcrypto libzip)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(geos REQUIRED IMPORTED_TARGET geos)

find_library(TINYGLTF_LIBRARY tinygltf REQUIRED)
add_library(tinygltf INTERFACE)
target_link_libraries(tinygltf INTERFACE ${TINYGLTF_LIBRARY})
