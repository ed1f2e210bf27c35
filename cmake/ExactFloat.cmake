# One seed gives one tile on every platform only while the compiler keeps to IEEE arithmetic.
# These options let it reorder sums, multiply by a reciprocal instead of dividing, forget signed
# zeros, infinities and NaN, and link start-up code that flushes subnormals to zero, so a
# configure whose flags hold one stops here. generation/exactfloat.h stops a build that goes
# round CMake.
set(_frostloom_unsafe_math_flags -ffast-math -Ofast -funsafe-math-optimizations
  -ffinite-math-only -fno-signed-zeros -freciprocal-math -fassociative-math -fno-honor-nans
  -fno-honor-infinities /fp:fast)

get_cmake_property(_frostloom_variables VARIABLES)
get_cmake_property(_frostloom_cache_variables CACHE_VARIABLES)
list(APPEND _frostloom_variables ${_frostloom_cache_variables})
list(FILTER _frostloom_variables INCLUDE REGEX "^CMAKE_CXX_FLAGS")
list(REMOVE_DUPLICATES _frostloom_variables)
foreach(_frostloom_variable IN LISTS _frostloom_variables)
  separate_arguments(_frostloom_flags NATIVE_COMMAND "${${_frostloom_variable}}")
  foreach(_frostloom_flag IN LISTS _frostloom_flags)
    if(_frostloom_flag IN_LIST _frostloom_unsafe_math_flags)
      message(FATAL_ERROR "${_frostloom_variable} holds ${_frostloom_flag}, which gives up the "
        "IEEE arithmetic that makes one seed give the same tile on every platform. Configure "
        "without it: give ${_frostloom_variable} again without it, or leave it out of CXXFLAGS "
        "for a new build directory.")
    endif()
  endforeach()
endforeach()
