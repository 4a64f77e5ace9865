# Settings that every target of the project's own code gets: warnings as errors
# and, in the sanitizer build, address and undefined-behaviour checks; the fuzzing
# build adds libFuzzer's coverage instrumentation to those checks.
function(ordwell_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ORDWELL_SANITIZE OR ORDWELL_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ORDWELL_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# A folder's sources: every .cpp/.h directly in it (a subfolder is a target of its own).
function(ordwell_sources out folder)
  file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A program of the ready program directory.
function(ordwell_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORDWELL_DIST_DIR})
endfunction()

# One GoogleTest executable for a test folder (tests/<subsystem>/<area>), linking the
# given libraries, one of them a test main. Every test process runs offscreen, with
# HOME and the XDG folders in a temporary folder of its own (see
# tests/support/test_process.h). A test's name is its GoogleTest name alone: the
# printed value of a parameterised case stays out of it (cases are named, see
# tests/support/case_names.h).
function(ordwell_test_folder name folder)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  ordwell_target(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  add_dependencies(${name} dist)
  # The discovery and every test run through "cmake -E env" with these variables (a
  # test property would carry only the first one: the discovery splits lists).
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ORDWELL_DIST_DIR=${ORDWELL_DIST_DIR} ORDWELL_SOURCE_DIR=${PROJECT_SOURCE_DIR} ASAN_OPTIONS=detect_leaks=0)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# One benchmark program per source file of a folder, linking the given libraries.
function(ordwell_bench_folder folder)
  file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(source ${found})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${source})
    ordwell_target(${stem})
    target_link_libraries(${stem} PRIVATE ${ARGN} benchmark::benchmark)
  endforeach()
endfunction()

# Fails the configuration when one of the targets reaches Qt Widgets through the
# libraries it links: the core and what is built on it alone stay free of widgets.
function(ordwell_expect_no_widgets)
  foreach(target ${ARGN})
    set(pending ${target})
    set(seen)
    while(pending)
      list(POP_FRONT pending current)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
      if(current IN_LIST seen OR NOT TARGET "${current}")
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(current MATCHES "^Qt6?::Widgets$" OR aliased MATCHES "^Qt6?::Widgets$")
        message(FATAL_ERROR "${target} links Qt Widgets (through ${current}); the core must not")
      endif()
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libraries ${current} ${property})
        if(libraries)
          list(APPEND pending ${libraries})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
