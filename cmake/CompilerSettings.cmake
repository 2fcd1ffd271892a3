# Shared compile settings: warnings, determinism and sanitizers, carried by an interface target.
find_package(Threads REQUIRED)

add_library(brawlino_settings INTERFACE)
target_compile_options(brawlino_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  # Geometry rounds doubles exactly; a fused multiply-add would move half pixels.
  -ffp-contract=off)
if(BRAWLINO_WERROR)
  target_compile_options(brawlino_settings INTERFACE -Werror)
endif()

if(BRAWLINO_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${BRAWLINO_SANITIZE}")
  foreach(_s IN LISTS _sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

# Coverage feedback for libFuzzer in everything the fuzz targets link.
if(BRAWLINO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
