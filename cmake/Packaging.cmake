# What `cmake --install` puts in place, and the Debian package CPack makes of it.
install(TARGETS frostloom frostloom-gen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
