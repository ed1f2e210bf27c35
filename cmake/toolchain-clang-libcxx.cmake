# This machine with clang and its own standard library, libc++ (the one macOS has), whose
# version 14 reads no decimals with from_chars.
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
