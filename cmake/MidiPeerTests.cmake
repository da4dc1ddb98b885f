# The MIDI export read back by other programs' MIDI readers (midicsv, mido).
# midi_sample_writer writes a known song; the check script reads it with both
# and compares track count, names, tempo, note count and length. Needs the
# brux_dsp library target.
add_executable(midi_sample_writer ${CMAKE_SOURCE_DIR}/tools/midi_sample_writer.cpp)
target_link_libraries(midi_sample_writer PRIVATE brux_dsp)

set(BRUX_MIDI_SAMPLE "${CMAKE_CURRENT_BINARY_DIR}/midi_peer_sample.mid")
add_test(NAME midi_peer_sample_write
  COMMAND midi_sample_writer "${BRUX_MIDI_SAMPLE}")
set_tests_properties(midi_peer_sample_write PROPERTIES FIXTURES_SETUP midi_peer_sample)

# 72 notes, 126 BPM = 476190 microseconds per quarter note, 4 bars.
add_test(NAME midi_peer_readers
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_midi_peers.sh "${BRUX_MIDI_SAMPLE}" 72 476190 4)
set_tests_properties(midi_peer_readers PROPERTIES
  FIXTURES_REQUIRED midi_peer_sample
  SKIP_RETURN_CODE 77)
