# The one version of the game, its tools and the package, from project(... VERSION ...):
# a generated header that every program prints with --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/brawlino_version.h.in
  ${PROJECT_BINARY_DIR}/generated/brawlino_version.h @ONLY)
add_library(brawlino_version INTERFACE)
target_include_directories(brawlino_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
