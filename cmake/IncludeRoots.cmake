# Include roots that follow the link graph.
#
# Headers are included by their path below src/ ("engine/core/Scene.h"). Instead of putting the
# whole src/ folder on every include path, each library gets a folder of its own in the build tree
# (include-roots/<library>/) that holds a link to the source folder of the library itself and of
# every library it links, directly or through others. A library that includes a header of a
# library it does not link fails to compile; whatever links a library sees exactly what that
# library sees. The folders are computed from the targets' own LINK_LIBRARIES once every target is
# defined, so a new library or a new file needs no edit here.
#
# check-include-roots.cmake, run as the test "include_roots", reads the same graph from
# include-roots.cmake and reports every offending include by name, including the ones a relative
# path ("../other/Header.h") would slip past the compiler.

set(CRUMBLE_INCLUDE_ROOTS_DIR ${CMAKE_BINARY_DIR}/include-roots)

# The include root of one library target (empty until crumble_include_roots() fills it).
function(crumble_include_root_of name out)
  set(${out} ${CRUMBLE_INCLUDE_ROOTS_DIR}/${name} PARENT_SCOPE)
endfunction()

# The project's libraries that <name> links directly, with generator expressions peeled off.
function(_crumble_direct_links name libraries out)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${name} LINK_LIBRARIES)
  endif()
  set(result "")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link IN_LIST libraries)
      list(APPEND result ${link})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The library itself and everything it links, directly or through other libraries.
function(_crumble_link_closure name libraries out)
  set(closure ${name})
  set(pending ${name})
  while(pending)
    list(POP_FRONT pending current)
    _crumble_direct_links(${current} "${libraries}" direct)
    foreach(dep IN LISTS direct)
      if(NOT dep IN_LIST closure)
        list(APPEND closure ${dep})
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  list(SORT closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# The links that make <folder> visible, as "source|link" pairs relative to src/ and the root. A
# folder that holds another library's folder (voxel holds voxel/mesh) is linked entry by entry, so
# the nested library stays out of sight unless it is linked too.
function(_crumble_folder_links folder all_folders out)
  set(src ${PROJECT_SOURCE_DIR}/src/${folder})
  set(nested "")
  foreach(other IN LISTS all_folders)
    string(FIND "${other}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND nested ${other})
    endif()
  endforeach()
  if(NOT nested)
    set(${out} "${folder}" PARENT_SCOPE)
    return()
  endif()
  # CONFIGURE_DEPENDS: a header added to such a folder reconfigures the build, which links it.
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${src} ${src}/*)
  set(result "")
  foreach(entry IN LISTS entries)
    set(hidden FALSE)
    foreach(other IN LISTS nested)
      string(FIND "${other}/" "${folder}/${entry}/" at)
      if(at EQUAL 0)
        set(hidden TRUE)
      endif()
    endforeach()
    if(NOT hidden)
      list(APPEND result ${folder}/${entry})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Fills every library's include root and writes the graph the include check reads. Called once,
# after the last target is defined.
function(crumble_include_roots)
  get_property(libraries GLOBAL PROPERTY CRUMBLE_LIBRARIES)
  set(src_root ${PROJECT_SOURCE_DIR}/src)
  set(folders "")
  foreach(lib IN LISTS libraries)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${src_root} ${dir})
    set(folder_of_${lib} ${folder})
    list(APPEND folders ${folder})
  endforeach()

  set(graph "# Written by cmake/IncludeRoots.cmake: each library's folder below src/ and what it links.\n")
  string(APPEND graph "set(CRUMBLE_SOURCE_ROOT \"${src_root}\")\nset(CRUMBLE_INCLUDE_LIBRARIES \"${libraries}\")\n")
  foreach(lib IN LISTS libraries)
    _crumble_link_closure(${lib} "${libraries}" closure)
    string(APPEND graph "set(CRUMBLE_FOLDER_${lib} \"${folder_of_${lib}}\")\n")
    string(APPEND graph "set(CRUMBLE_LINKS_${lib} \"${closure}\")\n")
    # Rebuild a root only when what it should hold changed, so a configure run leaves the links
    # (and the build's view of the headers) alone.
    set(root ${CRUMBLE_INCLUDE_ROOTS_DIR}/${lib})
    set(wanted "")
    foreach(dep IN LISTS closure)
      _crumble_folder_links(${folder_of_${dep}} "${folders}" links)
      list(APPEND wanted ${links})
    endforeach()
    set(stamp ${CRUMBLE_INCLUDE_ROOTS_DIR}/${lib}.links)
    set(previous "")
    if(EXISTS ${stamp})
      file(READ ${stamp} previous)
    endif()
    if(NOT previous STREQUAL "${wanted}" OR NOT EXISTS ${root})
      file(REMOVE_RECURSE ${root})
      foreach(path IN LISTS wanted)
        get_filename_component(parent ${root}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${src_root}/${path} ${root}/${path} SYMBOLIC)
      endforeach()
      file(MAKE_DIRECTORY ${root})
      file(WRITE ${stamp} "${wanted}")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/include-roots.cmake "${graph}")

  add_test(NAME include_roots
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_BINARY_DIR}/include-roots.cmake
            -P ${PROJECT_SOURCE_DIR}/cmake/check-include-roots.cmake)
endfunction()
