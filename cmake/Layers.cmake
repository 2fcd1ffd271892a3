# Each source folder is one library whose headers are reachable only through its own include
# root: a folder sees the folders it links, so an include that runs up the layers does not
# build. The root holds one link named like the folder, so includes read "fighter/x.h".
function(brawlino_layer target folder)
  set(_root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${_root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${_root}>)
endfunction()
