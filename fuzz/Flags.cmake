# The fuzzing build: every library of the tree compiled with coverage for libFuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer, so that a fuzz target links the real libraries
# (the runtime, its plug-ins, the render step) rather than its own copies of their sources.
# Included from the top level before the modules; the targets themselves are in fuzz/CMakeLists.txt.
#   scripts/install-deps fuzz
#   CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -DZUVO_FUZZ=ON -DZUVO_DEV_BUILD=ON -DZUVO_BACKEND=headless
option(ZUVO_FUZZ "Build the libFuzzer targets (needs clang 16)" OFF)
if(NOT ZUVO_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "ZUVO_FUZZ needs clang 16 or later as the C and C++ compiler (CC=clang-16 CXX=clang++-16); "
                      "this is ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
endif()

# libstdc++ 12 offers std::expected only when __cpp_concepts says 202002L. Clang 16 implements what
# <expected> relies on (constrained special member functions) but still reports 201907L, so the
# value is set by hand. Clang 14, Debian 12's default, lacks that and cannot build the tree at all.
# libstdc++ rather than libc++: libc++ 16 has no std::jthread, and the system's libFuzzer and C++
# libraries are built against libstdc++.
include(CheckCXXSourceCompiles)
set(_zuvo_concepts -U__cpp_concepts -D__cpp_concepts=202002L)
string(REPLACE ";" " " CMAKE_REQUIRED_FLAGS "${_zuvo_concepts}")
check_cxx_source_compiles("#include <expected>\n#include <string>\nint main() { std::expected<int, std::string> e = 1; return *e; }"
                          ZUVO_FUZZ_HAS_EXPECTED)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ZUVO_FUZZ_HAS_EXPECTED)
  message(FATAL_ERROR "ZUVO_FUZZ: ${CMAKE_CXX_COMPILER} cannot compile libstdc++'s std::expected")
endif()

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${_zuvo_concepts}>"
                    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
