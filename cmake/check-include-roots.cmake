# cmake -DGRAPH=<build>/include-roots.cmake -P check-include-roots.cmake
#
# Fails when a library's header or source includes a header of a project library it does not
# link (directly or through the libraries it links). The graph comes from the configured build
# (see IncludeRoots.cmake); every quoted include is resolved as the compiler would, first next to
# the including file and then below src/, so a relative path cannot hide a reach across layers.
cmake_minimum_required(VERSION 3.25)
if(NOT GRAPH OR NOT EXISTS "${GRAPH}")
  message(FATAL_ERROR "check-include-roots: pass -DGRAPH=<build>/include-roots.cmake")
endif()
include(${GRAPH})

# The library whose folder holds <path> (relative to src/): the longest folder that is a prefix.
function(owner_of path out)
  set(best "")
  set(best_length -1)
  foreach(lib IN LISTS CRUMBLE_INCLUDE_LIBRARIES)
    set(folder "${CRUMBLE_FOLDER_${lib}}")
    string(FIND "${path}" "${folder}/" at)
    string(LENGTH "${folder}" length)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${lib})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(violations "")
set(checked 0)
foreach(lib IN LISTS CRUMBLE_INCLUDE_LIBRARIES)
  set(folder "${CRUMBLE_FOLDER_${lib}}")
  file(GLOB_RECURSE files RELATIVE ${CRUMBLE_SOURCE_ROOT}
    ${CRUMBLE_SOURCE_ROOT}/${folder}/*.h ${CRUMBLE_SOURCE_ROOT}/${folder}/*.hpp
    ${CRUMBLE_SOURCE_ROOT}/${folder}/*.cpp ${CRUMBLE_SOURCE_ROOT}/${folder}/*.inl)
  foreach(file IN LISTS files)
    owner_of(${file} file_owner)
    if(NOT file_owner STREQUAL lib)
      continue() # a nested library's file, checked as that library's
    endif()
    math(EXPR checked "${checked} + 1")
    get_filename_component(file_dir ${CRUMBLE_SOURCE_ROOT}/${file} DIRECTORY)
    file(STRINGS ${CRUMBLE_SOURCE_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      if(EXISTS ${file_dir}/${included})
        get_filename_component(target ${file_dir}/${included} ABSOLUTE)
      elseif(EXISTS ${CRUMBLE_SOURCE_ROOT}/${included})
        get_filename_component(target ${CRUMBLE_SOURCE_ROOT}/${included} ABSOLUTE)
      else()
        continue() # not one of ours (a library's header in quotes)
      endif()
      file(RELATIVE_PATH target_path ${CRUMBLE_SOURCE_ROOT} ${target})
      if(target_path MATCHES "^\\.\\./")
        list(APPEND violations "src/${file} (${lib}) includes \"${included}\", which is outside src/")
        continue()
      endif()
      owner_of(${target_path} target_owner)
      if(target_owner STREQUAL "")
        list(APPEND violations "src/${file} (${lib}) includes src/${target_path}, which belongs to no library")
      elseif(NOT target_owner IN_LIST CRUMBLE_LINKS_${lib})
        list(APPEND violations "src/${file} (${lib}) includes src/${target_path} of ${target_owner}, which ${lib} does not link")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH CRUMBLE_INCLUDE_LIBRARIES library_count)
if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "${count} include(s) reach a library that is not linked:\n  ${listed}\n"
    "Link the library in the folder's CMakeLists.txt if the layers allow it, or move the shared "
    "name down to a library both sides link.")
endif()
message(STATUS "include roots: ${checked} files of ${library_count} libraries include only what they link")
