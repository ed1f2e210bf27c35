# Every target, the tests and the tools alike, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report stops the program, so a test cannot pass over one.
if(FROSTLOOM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
