# The hardening Debian builds its own packages with (dpkg-buildflags, hardening=+all), so that
# the programs pass hardening-check like any other package: a stack protector and stack-clash
# probes, control-flow protection where the processor has it, a read-only relocation table
# bound at start, position-independent executables, and the checked variants of the C library's
# string and memory functions. Level 3 of _FORTIFY_SOURCE checks calls into buffers whose size is
# known only at run time as well, which most of this C++ code's are. It works only when
# optimising and stands in the way of the sanitizers' own interceptors, so those builds go
# without it.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "FROSTLOOM_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
  endif()
endforeach()
# ELF's; a Windows program has no relocation table to make read-only, and takes the stack
# protector's checks from libssp, which the option at link time brings in.
if(WIN32)
  add_link_options(-fstack-protector-strong)
else()
  add_link_options(-Wl,-z,relro,-z,now)
endif()
if(NOT FROSTLOOM_SANITIZE AND NOT FROSTLOOM_FUZZ)
  # Undefined first: a compiler that defines it itself would otherwise warn of a redefinition.
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()
