# Every target, the tests and the tools alike, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report stops the program, so a test cannot pass over one.
# float-cast-overflow is not part of GCC's "undefined" but catches a double too large for the
# whole number it is cast to, which is exactly what the entry rounding must never do.
# _GLIBCXX_ASSERTIONS adds the bounds checks of the standard containers, which ASan cannot see
# inside a vector's spare capacity.
if(FROSTLOOM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)

  # The options reach every test through CTest's own environment rather than each test's
  # ENVIRONMENT property: tests discovered from GoogleTest binaries, the scripts, and the
  # programs those start (frostloom-gen, frostloom under Xvfb) inherit them all, so a test
  # added later cannot miss them. abort_on_error turns a report into SIGABRT, so a test that
  # expects a child to exit with 1 cannot take a report's exit status for the one it wanted.
  # Options already in the caller's environment come last and so win.
  set(FROSTLOOM_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizer/lsan.supp)
  cmake_path(NORMAL_PATH FROSTLOOM_LSAN_SUPPRESSIONS)
  set(_frostloom_common "halt_on_error=1:abort_on_error=1:print_summary=1")
  string(CONCAT _frostloom_env
    "set(ENV{ASAN_OPTIONS} \"${_frostloom_common}:detect_leaks=1:detect_stack_use_after_return=1"
    ":check_initialization_order=1:strict_init_order=1"
    ":\$ENV{ASAN_OPTIONS}\")\n"
    "set(ENV{UBSAN_OPTIONS} \"${_frostloom_common}:print_stacktrace=1:report_error_type=1"
    ":\$ENV{UBSAN_OPTIONS}\")\n"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${FROSTLOOM_LSAN_SUPPRESSIONS}:print_suppressions=0"
    ":\$ENV{LSAN_OPTIONS}\")\n")
  file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake "${_frostloom_env}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake)
endif()

# A fuzz build instruments the libraries its targets link for libFuzzer's coverage as well as for
# the sanitizers; the targets themselves add libFuzzer's main (fuzz/CMakeLists.txt). clang's
# "undefined" already takes in float-cast-overflow.
if(FROSTLOOM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()
