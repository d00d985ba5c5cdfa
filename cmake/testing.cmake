# One GoogleTest executable per subsystem folder, run under Wine by ctest.
option(Z7_BUILD_TESTS "Build the test executables" OFF)
if(Z7_BUILD_TESTS)
  enable_testing()
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # GoogleTest is built from the sources Debian's googletest package installs: find them through
  # the package's file list.
  if(NOT GTEST_SOURCE_DIR)
    execute_process(COMMAND dpkg -L googletest OUTPUT_VARIABLE _gtest_files RESULT_VARIABLE _dpkg_rc)
    string(REGEX MATCHALL "[^\n]*/CMakeLists.txt" _gtest_lists "${_gtest_files}")
    set(_best "")
    foreach(_list IN LISTS _gtest_lists)
      string(LENGTH "${_list}" _len)
      string(LENGTH "${_best}" _best_len)
      if(_best STREQUAL "" OR _len LESS _best_len)
        set(_best "${_list}")
      endif()
    endforeach()
    if(_best STREQUAL "")
      message(FATAL_ERROR "GoogleTest sources not found: install Debian's googletest package")
    endif()
    get_filename_component(_gtest_dir "${_best}" DIRECTORY)
    set(GTEST_SOURCE_DIR "${_gtest_dir}" CACHE PATH "GoogleTest sources")
  endif()
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Not our code: what a compiler finds in it must not fail our build.
  foreach(_gtest_target gtest gtest_main)
    target_compile_options(${_gtest_target} PRIVATE -Wno-error)
  endforeach()
endif()

# z7_test(<ctest name> <source dir> LIBS <libs...>): every .cpp under the folder goes into one
# executable, except those under "programs/" (sources of helper programs the tests start).
function(z7_test name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/programs/")
  if(NOT _src)
    return()
  endif()
  # Every test fails when code jumps to a null address during it, even where Wine swallows the
  # fault inside a callback.
  add_executable(test_${name} ${_src} ${CMAKE_SOURCE_DIR}/tests/common/null_call_watch.cpp)
  target_precompile_headers(test_${name} REUSE_FROM z7_pch)
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} gtest_main gtest)
  target_link_options(test_${name} PRIVATE -mconsole)
  set_target_properties(test_${name} PROPERTIES OUTPUT_NAME test_${name})
  add_test(NAME ${name} COMMAND test_${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()

# The deleted-object watch and the child-process runner under it, for the executables whose
# lifetime tests watch deleted objects (the tabs-and-frames tests find them in their own folder).
set(Z7_DELETED_WATCH_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/deleted_object_watch.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/memory_operand_decoder.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/code_place_names.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/child_test_runner.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/test_run_log.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/merged_test_report.cpp)
# The call-out sweep's ear and runner, for the executables that sweep their libraries' roads with
# the watch armed (the tabs-and-frames tests find it in their own folder).
set(Z7_CALL_OUT_SWEEP_SOURCES ${CMAKE_SOURCE_DIR}/tests/toolkit/tabs_frames/call_out_sweep.cpp)

# z7_test_program(<name> <source> SOURCES <more...>): a GoogleTest program beside the test
# executables of this folder that only a test runs (a test bed's scenarios); ctest never does.
function(z7_test_program name source)
  cmake_parse_arguments(P "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${source} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE gtest_main gtest)
  target_link_options(${name} PRIVATE -mconsole)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
