# Sound with the program: the wave output on the desktop's sound server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
add_library(tapewise_pulse STATIC platform/pulse/pulse_wave_out.cpp)
target_link_libraries(tapewise_pulse PUBLIC tapewise_logic PkgConfig::PULSE)
target_link_libraries(tapewise_qt PUBLIC tapewise_pulse)
