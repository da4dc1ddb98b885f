# The built LV2 bundle checked by the reference LV2 tools.
add_test(NAME lv2_bundle_validates
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_lv2_bundle.sh
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}")
set_tests_properties(lv2_bundle_validates PROPERTIES LABELS host)

# The command-line tool end to end.
add_test(NAME cli_end_to_end COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_cli.sh $<TARGET_FILE:brux>)

# BRUX in jalv, a real LV2 host, on a private JACK server with the transport
# rolling, driven by the project's own lilv host (for the kick-only state) and
# JACK recorder (HostTests.cmake). Its onsets join the cross-host comparison.
add_test(NAME lv2_plays_in_jalv
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_jalv_render.sh
          $<TARGET_FILE:brux_lv2_render> $<TARGET_FILE:brux_jack_recorder>
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}"
          ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})
set_tests_properties(lv2_plays_in_jalv PROPERTIES
  LABELS host TIMEOUT 150 FIXTURES_SETUP host_onsets)

# An exported song read by midicsv and mido, with the note count the instrument plays.
add_test(NAME export_midi_read_by_peers
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_export.sh $<TARGET_FILE:brux> ${CMAKE_SOURCE_DIR}/tests/tools/check_midi_peers.sh)
set_tests_properties(export_midi_read_by_peers PROPERTIES SKIP_RETURN_CODE 77)
