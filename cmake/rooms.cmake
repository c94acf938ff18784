# The rooms of the source tree, each a library that names the rooms it may use, so that
# an include of a room it may not use fails to build.
#
#   kestro_room(NAME [USES ROOM...] [LINKS TARGET...] [SOURCES FILE...])
#
# NAME is the room's folder (library, analysis, ui/table); its library is kestro_<NAME>
# with "/" written "_" (kestro_ui_table). The room is compiled against an include root of
# its own, build/rooms/<target>/, that holds a link to its own folder and to the folder
# of every room it may use, directly or through the rooms it uses, and nothing else: an
# include "scan/scan_driver.h" from a room that may not use scan finds no such file.
# USES names rooms added before this one, so the order of the kestro_room calls is the
# order of the layers and a cycle cannot be written. LINKS are other libraries the room
# needs (an external one such as libxxhash or libdds, or Qt). SOURCES replaces the
# default, every .cpp and .h under the room's folder. A room without sources is a
# library of headers only.
#
# The root is the room's public include folder: whatever uses the room sees it, and sees
# no more than its own rooms, since a room used is a room below.

function(kestro_room name)
  cmake_parse_arguments(ROOM "" "" "USES;LINKS;SOURCES" ${ARGN})
  string(REPLACE "/" "_" suffix "${name}")
  set(target kestro_${suffix})
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${name})
    message(FATAL_ERROR "kestro_room(${name}): there is no folder ${name}")
  endif()
  if(ROOM_SOURCES)
    set(sources ${ROOM_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h)
  endif()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")

  # The rooms it may see: itself, and every room it uses with the rooms those may see.
  set(visible ${name})
  set(used_targets "")
  foreach(used ${ROOM_USES})
    get_property(used_visible GLOBAL PROPERTY KESTRO_ROOM_VISIBLE_${used})
    if(NOT used_visible)
      message(FATAL_ERROR "kestro_room(${name}) uses ${used}, which is not a room added before it: "
                          "rooms are added from the bottom up")
    endif()
    list(APPEND visible ${used_visible})
    string(REPLACE "/" "_" used_suffix "${used}")
    list(APPEND used_targets kestro_${used_suffix})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY KESTRO_ROOM_VISIBLE_${name} ${visible})
  set_property(GLOBAL APPEND PROPERTY KESTRO_ROOMS ${name})

  # The include root: links to the visible rooms' folders. Made anew at each configure
  # (removing a link leaves the folder it points to alone).
  set(root ${CMAKE_BINARY_DIR}/rooms/${suffix})
  file(REMOVE_RECURSE ${root})
  foreach(room ${visible})
    get_filename_component(parent ${root}/${room} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${room} ${root}/${room} SYMBOLIC)
  endforeach()

  if(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${used_targets} ${ROOM_LINKS})
  else()
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${used_targets} ${ROOM_LINKS})
  endif()
endfunction()

# kestro_room_include_root(TARGET ROOM): compiles TARGET as a source of ROOM would be,
# against ROOM's include root alone, without linking it (the layer test's probes).
function(kestro_room_include_root target name)
  string(REPLACE "/" "_" suffix "${name}")
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/rooms/${suffix})
endfunction()
