# Precompiled headers: nearly every file includes the component and field headers, and with them the
# JSON library, which alone is about half of a small file's compile. Each target with several
# sources precompiles the heavy standard and library headers once (test targets also the test
# framework). Targets with one or two sources would pay for the header without gaining from it.
# The header is built once per kind (with or without the test framework) and every later target of
# that kind reuses it: the flags are the same everywhere, and a build compiled everything twice over
# with a header per target spent an eighth of its time on them.
set(RL_PRECOMPILED_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp>)

function(rl_precompile_targets_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    list(LENGTH srcs n)
    if(n LESS 3)
      continue()
    endif()
    set(headers ${RL_PRECOMPILED_HEADERS})
    set(kind RL_PCH_OWNER_PLAIN)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs MATCHES "GTest::gtest")
      list(APPEND headers <gtest/gtest.h>)
      set(kind RL_PCH_OWNER_TEST)
    endif()
    get_property(owner GLOBAL PROPERTY ${kind})
    if(owner)
      target_precompile_headers(${t} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${t} PRIVATE ${headers})
      set_property(GLOBAL PROPERTY ${kind} ${t})
    endif()
    # g++ 12 reports string concatenation inside the precompiled standard headers as out of bounds
    # (known false positives of its -Warray-bounds and -Wstringop-* checks on std::string, seen
    # here only with the headers precompiled).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${t} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                       -Wno-stringop-overread -Wno-restrict)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    rl_precompile_targets_in(${d})
  endforeach()
endfunction()
