# Included from the top level before any library is defined when TONEWISE_FUZZ is on:
# everything is built with coverage for the fuzzer (without its main) and with the address
# and undefined-behaviour checks, so a fault anywhere under a target stops it. The fuzz
# targets themselves add the fuzzer's main at link time (tests/fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TONEWISE_FUZZ needs clang (CXX=clang++): libFuzzer is part of clang")
endif()
if(TONEWISE_SANITIZE)
  message(FATAL_ERROR "TONEWISE_FUZZ brings its own sanitizers: leave TONEWISE_SANITIZE empty")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=all)
add_link_options(-fsanitize=address,undefined)
