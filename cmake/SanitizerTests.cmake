# Which test files run in the sanitizer builds of scripts/run-tests.sh, one
# line per file, written here and nowhere else:
#  - asan: AddressSanitizer with UndefinedBehaviorSanitizer (BRUX_SANITIZE=
#    address), for everything that reads outside input (MIDI files, the
#    learner, pattern texts, numbers, sample data, styles, saved states), the
#    processor, the editor and the host rack;
#  - tsan: ThreadSanitizer (BRUX_SANITIZE=thread), for what hands data
#    between the audio and the message thread.
#
# A sanitizer build compiles only the files labelled for it into each test
# program (and the program's main.cpp), gives their tests the label, and
# builds the programs that have any under the target brux_sanitizer_tests;
# scripts/run-tests.sh then runs `ctest -L asan` (or tsan), which fails when
# the label selects no test. Every test of a labelled file runs.
#
# To put a test file under a sanitizer, add its line below (or its label to
# its line). A line naming a file that does not exist stops every build's
# configuration, so a renamed file cannot silently drop out of the runs.
#
# Left out on purpose: tests/plugin/test_allocation.cpp (the sanitizers keep
# their own allocator, so the allocation counter counts nothing and its tests
# skip; the allocation tests inside labelled files skip the same way) and
# tests/plugin/test_robustness.cpp (the ten-minute renders, which the main
# run covers).

set(BRUX_SANITIZER_LABELS asan tsan)

# brux_sanitized(FILE LABEL...): runs FILE (relative to the source folder)
# under each sanitizer LABEL.
function(brux_sanitized file)
  if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${file}")
    message(FATAL_ERROR "cmake/SanitizerTests.cmake labels ${file}, which does not exist")
  endif()
  if(NOT ARGN)
    message(FATAL_ERROR "cmake/SanitizerTests.cmake: ${file} has no label")
  endif()
  foreach(label IN LISTS ARGN)
    if(NOT label IN_LIST BRUX_SANITIZER_LABELS)
      message(FATAL_ERROR "cmake/SanitizerTests.cmake: ${file} has the unknown label ${label}")
    endif()
    set_property(GLOBAL APPEND PROPERTY BRUX_SANITIZED_${label} "${CMAKE_SOURCE_DIR}/${file}")
  endforeach()
endfunction()

# The readers of outside input.
brux_sanitized(tests/unit/test_midi_file.cpp asan)
brux_sanitized(tests/unit/test_learner.cpp asan)
brux_sanitized(tests/unit/test_pattern_codec.cpp asan)
brux_sanitized(tests/unit/test_strict_number.cpp asan)
brux_sanitized(tests/unit/test_samples.cpp asan)
brux_sanitized(tests/unit/test_style.cpp asan)
brux_sanitized(tests/unit/test_kits.cpp asan)
# The learned style's hand-off between the threads, and what it reads.
brux_sanitized(tests/unit/test_feature_learned.cpp asan tsan)
# The display's sequence lock, the pin board and the instrument core.
brux_sanitized(tests/unit/test_instrument_core.cpp tsan)

# The processor.
brux_sanitized(tests/plugin/test_composition.cpp asan)
brux_sanitized(tests/plugin/test_driver.cpp asan)
brux_sanitized(tests/plugin/test_fuzz.cpp asan)
brux_sanitized(tests/plugin/test_ideas.cpp asan)
brux_sanitized(tests/plugin/test_learned.cpp asan tsan)
brux_sanitized(tests/plugin/test_midi_out.cpp asan)
brux_sanitized(tests/plugin/test_parameters.cpp asan)
brux_sanitized(tests/plugin/test_pins.cpp asan tsan)
brux_sanitized(tests/plugin/test_settings.cpp asan)
brux_sanitized(tests/plugin/test_sounds.cpp asan)
brux_sanitized(tests/plugin/test_state.cpp asan)
brux_sanitized(tests/plugin/test_threads.cpp asan tsan)

# The editor: built, painted, clicked, and opened and closed while audio runs.
brux_sanitized(tests/ui/test_actions.cpp asan)
brux_sanitized(tests/ui/test_editor_lifecycle.cpp asan tsan)
brux_sanitized(tests/ui/test_language_walk.cpp asan)
brux_sanitized(tests/ui/test_layout.cpp asan)
brux_sanitized(tests/ui/test_layout_parts.cpp asan)
brux_sanitized(tests/ui/test_look.cpp asan)
brux_sanitized(tests/ui/test_slot_menus.cpp asan)
brux_sanitized(tests/ui/test_slot_controller.cpp asan)

# Hosted plug-ins: loading and unloading while audio runs, damaged saved
# slots, bad plug-in files, the feed and the effect path.
brux_sanitized(tests/rack/test_instrument_feed.cpp asan)
brux_sanitized(tests/rack/test_rack_loading.cpp asan)
brux_sanitized(tests/rack/test_rack_state.cpp asan)
brux_sanitized(tests/rack/test_slot_entry_codec.cpp asan)
brux_sanitized(tests/rack/test_note_feed.cpp asan)
brux_sanitized(tests/rack/test_hanging_notes.cpp asan)
brux_sanitized(tests/rack/test_favorites.cpp asan)

# ---------------------------------------------------------------------------
# The label of this build: asan, tsan, or none outside the sanitizer builds.
set(BRUX_SANITIZER_LABEL "")
if(BRUX_SANITIZE STREQUAL "thread")
  set(BRUX_SANITIZER_LABEL tsan)
elseif(BRUX_SANITIZE)
  set(BRUX_SANITIZER_LABEL asan)
endif()
if(BRUX_SANITIZER_LABEL)
  add_custom_target(brux_sanitizer_tests)
endif()

# brux_sanitizer_subset(SOURCES_VAR PROGRAM LABEL): the test program's label
# is LABEL (unit, plugin, ui, hosting), left in ${PROGRAM}_LABEL for its
# gtest_discover_tests. In a sanitizer build whose run includes files of the
# program, the program keeps of its sources only those (and main.cpp),
# brux_sanitizer_tests builds it, and its label is the sanitizer's instead.
# (One label per program: the test discovery of this CMake passes no list
# as a test property.) A program without labelled files keeps all its
# sources and is not part of the run.
function(brux_sanitizer_subset sources_var program label)
  set(${program}_LABEL ${label} PARENT_SCOPE)
  if(NOT BRUX_SANITIZER_LABEL)
    return()
  endif()
  get_property(labelled GLOBAL PROPERTY BRUX_SANITIZED_${BRUX_SANITIZER_LABEL})
  set(kept)
  set(tests 0)
  foreach(source IN LISTS ${sources_var})
    if(source IN_LIST labelled)
      list(APPEND kept "${source}")
      math(EXPR tests "${tests} + 1")
    elseif(source MATCHES "/main\\.cpp$")
      list(APPEND kept "${source}")
    endif()
  endforeach()
  if(tests EQUAL 0)
    return()
  endif()
  set(${sources_var} "${kept}" PARENT_SCOPE)
  set(${program}_LABEL ${BRUX_SANITIZER_LABEL} PARENT_SCOPE)
  add_dependencies(brux_sanitizer_tests ${program})
endfunction()
