# velpanel_layer(<target> <folder> [<linked library>...]): a static library of the sources in
# src/<folder>/ (not its subfolders), linked to the libraries given and to no other.
#
# Its headers are reached as "<folder>/name.h" through an include root of its own in the build
# folder, which holds a link to src/<folder>/ alone (for a folder whose subfolders are layers of
# their own, links to its headers one by one). A library thus finds the headers of the libraries
# it links, through theirs, and no other: an include of a layer above or beside fails to compile.
function(velpanel_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB entries LIST_DIRECTORIES true ${source}/*)
  set(subfolders)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry})
      list(APPEND subfolders ${entry})
    endif()
  endforeach()
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(subfolders)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${source}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  elseif(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${source}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  if(ARGN)
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
