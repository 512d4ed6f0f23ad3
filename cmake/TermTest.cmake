# term_add_tests(DIR <dir> LIBS <libs...>)
# Every <dir>/*_test.cpp becomes one GoogleTest program. Each test case runs as its
# own ctest entry inside sim/sandbox --net, so parallel tests never share queues,
# shared memory, ports or pids (a *_uids_test with --uids, see sim/sandbox).
include(GoogleTest)
function(term_add_tests)
  if(NOT TERM_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    # sanitizer_exit.cpp: a failed sanitizer check ends the test at once.
    add_executable(${name} ${src} ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_exit.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} term_testsupport GTest::gtest GTest::gtest_main Threads::Threads)
    # A test named *_uids_test acts as other users too: its sandbox maps
    # more than root.
    set(sandbox "${CMAKE_SOURCE_DIR}/sim/sandbox;--net")
    if(name MATCHES "_uids_test$")
      list(APPEND sandbox "--uids")
    endif()
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      CROSSCOMPILING_EMULATOR "${sandbox}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()
