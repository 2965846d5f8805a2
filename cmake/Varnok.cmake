# Build conventions shared by every module: warnings, the sanitizer build type and the helpers that
# turn a folder into a library, a test binary or a benchmark.

# Designated initializers leave defaulted members out on purpose.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# "Asan": AddressSanitizer and UndefinedBehaviorSanitizer at -O1, every UB report fatal.
set(VARNOK_SANITIZE_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
# Line tables (-g1) are enough for the sanitizers' and gdb's backtraces, and compressed (-gz) they
# shrink the Beast and Asio objects fivefold (their mangled names dominate the debug strings), so a
# machine with a few GB free builds both flavours.
set(CMAKE_CXX_FLAGS_ASAN "-O1 -g1 -gz ${VARNOK_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -gz -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO "-gz" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_ASAN "-gz ${VARNOK_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_ASAN "${VARNOK_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
# Fuzz builds instrument every library for coverage; only the fuzz targets link the fuzzer driver.
option(VARNOK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VARNOK_FUZZ)
  # clang 14 cannot emit the function-type check of coroutines with coverage on ("Cannot represent
  # a difference across sections"), so that one check of -fsanitize=undefined stays off.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# Adds every direct child folder of DIR that has a CMakeLists.txt, in name order. Modules are found
# rather than listed so that adding one touches no shared file.
function(varnok_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# varnok_library(NAME [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library of every .cpp in the current folder; headers are included as "module/file.h"
# from src/.
function(varnok_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# varnok_test(NAME [DEPS targets...])
# One test binary test_NAME of every .cpp in the current folder, registered as one CTest entry
# (one process per binary keeps sanitizer runs fast).
function(varnok_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND test_${name})
endfunction()

# varnok_benchmark(NAME [DEPS targets...]): bench_NAME of every .cpp in the current folder.
function(varnok_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# varnok_fuzzer(NAME SOURCE [DEPS targets...]): a libFuzzer target (configure with clang and
# -DVARNOK_FUZZ=ON).
function(varnok_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${source} ${PROJECT_SOURCE_DIR}/fuzz/sanitizer_options.cpp)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
endfunction()

# varnok_content_beside(TARGET): keeps a copy of content/ in TARGET's output folder, where the
# programs look for their content by default. Edits to content/ are copied on the next build.
function(varnok_content_beside target)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_content.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:${target}>/content
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/content
            $<TARGET_FILE_DIR:${target}>/content
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files}
    COMMENT "Copying the content beside ${target}")
  add_custom_target(${target}_content DEPENDS ${stamp})
  add_dependencies(${target} ${target}_content)
endfunction()
