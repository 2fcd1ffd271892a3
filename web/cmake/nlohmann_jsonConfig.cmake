# The JSON library for the WebAssembly build: the host's header-only package, without putting
# all of /usr/include (glibc's headers) on the WebAssembly compiler's path.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_root ${CMAKE_BINARY_DIR}/web-json-include)
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK /usr/include/nlohmann ${_root}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_root})
endif()
set(nlohmann_json_FOUND TRUE)
