# NlohmannJson.cmake: the header-only nlohmann/json as the target qv_nlohmann_json, for every build, MinGW included.
#
# Debian installs it under /usr/include, which the MinGW cross compilers do
# not search (and must not: it holds the Linux C library's headers).  The
# build tree gets a directory holding only a link to the nlohmann/ headers,
# and that directory alone goes on the include path.
find_path(QV_NLOHMANN_JSON_DIR nlohmann/json.hpp
    PATHS /usr/include /usr/local/include
    NO_CMAKE_FIND_ROOT_PATH
    DOC "the directory that holds nlohmann/json.hpp")
if(NOT QV_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package nlohmann-json3-dev (make deps)")
endif()
set(qvJsonInclude ${CMAKE_BINARY_DIR}/include-nlohmann-json)
file(MAKE_DIRECTORY ${qvJsonInclude})
file(CREATE_LINK ${QV_NLOHMANN_JSON_DIR}/nlohmann ${qvJsonInclude}/nlohmann SYMBOLIC)
add_library(qv_nlohmann_json INTERFACE)
target_include_directories(qv_nlohmann_json SYSTEM INTERFACE ${qvJsonInclude})
