# Sound mode with the program: the voice clips, spoken at build time (espeak-ng, sox),
# checked by the loader's own rules and put beside the program, in the build folder as when
# installed. The wave output itself is the platform/pulse library.
add_executable(tapewise_clip_check sound/tools/check_clips.cpp)
tapewise_link_layer(tapewise_clip_check sound/tools)

find_program(ESPEAK_NG espeak-ng REQUIRED)
find_program(SOX sox REQUIRED)
set(TAPEWISE_CLIPS)
foreach(k RANGE 21)
  list(APPEND TAPEWISE_CLIPS ${CMAKE_BINARY_DIR}/TW${k}.WAV)
endforeach()
add_custom_command(OUTPUT ${TAPEWISE_CLIPS}
  COMMAND ${CMAKE_SOURCE_DIR}/resources/voice/make_clips ${ESPEAK_NG} ${SOX}
    $<TARGET_FILE:tapewise_clip_check> ${CMAKE_SOURCE_DIR}/resources/voice/words.txt
    ${CMAKE_BINARY_DIR}
  DEPENDS resources/voice/make_clips resources/voice/words.txt tapewise_clip_check
  COMMENT "Speaking the voice clips TW0.WAV .. TW21.WAV"
  VERBATIM)
add_custom_target(tapewise_voice_clips ALL DEPENDS ${TAPEWISE_CLIPS})
add_dependencies(tapewise tapewise_voice_clips)

if(TAPEWISE_BENCH)
  # Speech at a real sound server; run under tests/e2e/null_sink.py.
  find_package(benchmark REQUIRED)
  pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
  add_executable(tapewise_sound_bench bench/sound/sound_bench.cpp)
  tapewise_link_layer(tapewise_sound_bench bench/sound)
  target_link_libraries(tapewise_sound_bench PRIVATE tapewise_test_support
    PkgConfig::PULSE_SIMPLE benchmark::benchmark)
endif()
