# What every target shares: the include roots, the everyday libraries and their precompiled header.
add_library(Common INTERFACE)
target_include_directories(Common INTERFACE src tools)
target_compile_definitions(Common INTERFACE GLM_FORCE_CTOR_INIT _REENTRANT)
target_link_libraries(Common INTERFACE fmt::fmt glm::glm nlohmann_json::nlohmann_json)

file(CONFIGURE OUTPUT Empty.cpp CONTENT "")
add_library(Precompiled OBJECT ${PROJECT_BINARY_DIR}/Empty.cpp)
target_link_libraries(Precompiled PRIVATE Common)
target_precompile_headers(Precompiled PRIVATE
    <algorithm> <array> <cmath> <coroutine> <deque> <filesystem> <functional> <map> <memory> <optional> <ranges> <set>
    <span> <string> <unordered_map> <variant> <vector> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <nlohmann/json.hpp>)

# The storage gate of the programs, which lets every operation go ahead. The libraries below leave it out, because the
# tests link a gate of their own in its place (tests/StorageFaults.cpp), one that can make an operation fail.
set(openStorageGate ${PROJECT_SOURCE_DIR}/src/Engine/Storage/StorageGateOpen.cpp)

# A library of every source file below a folder, linked to the remaining arguments. Component types register
# themselves, so programs link the objects and not an archive, which would drop the files that nothing names.
function(dravik_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    list(REMOVE_ITEM sources ${openStorageGate})
    add_library(${name} OBJECT ${sources} ${PROJECT_BINARY_DIR}/Empty.cpp)
    target_link_libraries(${name} PUBLIC Common ${ARGN})
    target_precompile_headers(${name} REUSE_FROM Precompiled)
endfunction()

# A library for one folder of src/, whose build fails when it includes a floor that is not listed after ON.
function(dravik_floor name)
    cmake_parse_arguments(floor "" "" "ON;LIBRARIES" ${ARGN})
    dravik_library(${name} src/${name})
    target_link_libraries(${name} PRIVATE ${floor_LIBRARIES})
    string(JOIN "," allowed ${name} ${floor_ON})
    add_custom_target(${name}Includes
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_SOURCE_DIR}/src/${name} -DALLOWED=${allowed}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMENT "Checking the includes of ${name}")
    add_dependencies(${name} ${name}Includes)
endfunction()

function(dravik_program name main)
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
