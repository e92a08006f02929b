# Shared compile settings and the helpers every module folder uses.
add_library(crumble_warnings INTERFACE)
target_compile_options(crumble_warnings INTERFACE -Wall -Wextra -Werror
  # g++ 12 at -O3 reports impossible overlaps in "literal" + std::string (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

add_library(crumble_sanitize INTERFACE)
if(CRUMBLE_SANITIZE)
  target_compile_options(crumble_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(crumble_sanitize INTERFACE -fsanitize=address,undefined)
  # clang 14's check of calls through function pointers cannot emit some coroutines ("Cannot
  # represent a difference across sections", LLVM bug 49689); the rest of UBSan stays on.
  target_compile_options(crumble_sanitize INTERFACE $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
endif()
# A fuzzing build gives libFuzzer its coverage in every library; only the fuzz targets link it.
# clang 14 cannot emit UBSan's function-type check together with coverage for coroutines
# ("Cannot represent a difference across sections"), so that one check is left out.
if(CRUMBLE_FUZZ)
  target_compile_options(crumble_sanitize INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  target_compile_options(crumble_warnings INTERFACE -Wno-error)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeRoots.cmake)

# crumble_library(<target> [DEPS public targets...] [PRIVATE_DEPS targets...])
# Builds every .cpp of the calling folder into a static library. Includes are written from src/
# ("engine/core/Scene.h"), but only the folders of the library and of what it links resolve
# (IncludeRoots.cmake).
function(crumble_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CRUMBLE_LIBRARIES ${name})
  crumble_include_root_of(${name} include_root)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # Header-only (or not yet populated) module.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} crumble_sanitize)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} crumble_sanitize PRIVATE crumble_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# crumble_test(<target> [USES_GL] DEPS targets...): one GoogleTest executable from the folder's
# .cpp files. USES_GL adds the leak-check suppressions for Mesa's software driver.
function(crumble_test name)
  cmake_parse_arguments(ARG "USES_GL" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_USES_GL)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/GlLeakSuppressions.cpp)
  endif()
  add_executable(${name} ${srcs})
  # tests/support: what every test program may share (TempFolder.h, ...).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main crumble_warnings crumble_sanitize)
  target_compile_definitions(${name} PRIVATE
    CRUMBLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CRUMBLE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2")
  add_dependencies(crumble_tests ${name})
endfunction()

# crumble_program_test(NAME <test> MATCHES <regex> COMMAND <target or program> [args...])
# A test that runs a program and passes when it exits 0 and its output matches the regular
# expression (tests/support/run-and-match.cmake). A target's program runs under the emulator of a
# cross build.
function(crumble_program_test)
  cmake_parse_arguments(ARG "" "NAME;MATCHES" "COMMAND" ${ARGN})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND ${CMAKE_COMMAND} -DMATCHES=${ARG_MATCHES} -P ${PROJECT_SOURCE_DIR}/tests/support/run-and-match.cmake
            -- ${program} ${ARG_COMMAND})
endfunction()

# crumble_program_path(<target> <variable>): the path a test uses to start one of the build's
# programs itself (through the shell or exec). In a cross build the kernel cannot run the target's
# programs, so the path is a script that starts the program under CMAKE_CROSSCOMPILING_EMULATOR.
function(crumble_program_path target variable)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${variable} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
  get_property(written GLOBAL PROPERTY CRUMBLE_EMULATED_${target})
  if(NOT written)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    file(GENERATE OUTPUT ${wrapper}
      CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY CRUMBLE_EMULATED_${target} TRUE)
  endif()
  set(${variable} ${wrapper} PARENT_SCOPE)
endfunction()
