# rl_module(NAME DIR [DEPS ...]): a static library from every .cpp under DIR.
function(rl_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# rl_test_dir(NAME DIR [DEPS ...]): one test executable from every .cpp under DIR, run by ctest.
function(rl_test_dir name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock rl_test_support)
  set(env "RL_ASSETS=${CMAKE_SOURCE_DIR}/assets;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  # A long executable whose tests stand alone (RL_TEST_SHARDS_<name> set) runs as that many ctest
  # entries, each with its share of the tests, so a machine with few cores still runs it alongside
  # the others instead of waiting for it at the end.
  set(shards ${RL_TEST_SHARDS_${name}})
  if(NOT shards)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} ENVIRONMENT "${env}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}_${i} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name}_${i} PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}" COST 1000)
  endforeach()
endfunction()
