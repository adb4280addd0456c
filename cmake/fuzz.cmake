# libFuzzer harnesses for the readers of outside data (TAPEWISE_FUZZ=ON, clang). Each harness is
# fuzz/<name>_fuzz.cpp, built as fuzz_<name>, with its hand-made seeds in fuzz/corpus/<name>/
# and, where it has one, a dictionary fuzz/<name>.dict. scripts/fuzz runs every one built.
add_custom_target(tapewise_fuzzers)

function(tapewise_fuzzer name)
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    message(FATAL_ERROR "fuzz harness ${name} has no seeds: add fuzz/corpus/${name}/")
  endif()
  add_executable(fuzz_${name} fuzz/${name}_fuzz.cpp)
  tapewise_link_layer(fuzz_${name} fuzz)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(tapewise_fuzzers fuzz_${name})
endfunction()

# One line a harness.
tapewise_fuzzer(numbers)     # ParseNumber, FormatNumber, RoundToMode
tapewise_fuzzer(settings)    # TAPEWISE.INI
tapewise_fuzzer(tally_file)  # .TWC files, and tapewise-file on them
tapewise_fuzzer(macro_file)  # TAPEWISE.TWM, and tapewise-file on it
tapewise_fuzzer(export_file) # .TWE files, and tapewise-file on them
tapewise_fuzzer(keystrokes)  # the keystroke language, read and run in the main window
tapewise_fuzzer(clip)        # the voice clips TW0.WAV .. TW21.WAV
tapewise_fuzzer(catalogue)   # the compiled translation catalogues (.mo)
