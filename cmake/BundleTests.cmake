# The built LV2 bundle checked by the reference LV2 tools.
add_test(NAME lv2_bundle_validates
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_lv2_bundle.sh
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}")
set_tests_properties(lv2_bundle_validates PROPERTIES LABELS host)

# The command-line tool end to end.
add_test(NAME cli_end_to_end COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_cli.sh $<TARGET_FILE:brux>)

# BRUX in jalv, a real LV2 host, with the transport rolling.
# The workplace's host scripts sit beside the project checkout.
set(BRUX_HOST_TOOLS_DEFAULT "")
foreach(candidate "${CMAKE_SOURCE_DIR}/../shared/tools" "${CMAKE_SOURCE_DIR}/../../shared/tools" "/work/shared/tools")
  if(NOT BRUX_HOST_TOOLS_DEFAULT AND EXISTS "${candidate}/lv2-host-render.sh")
    get_filename_component(BRUX_HOST_TOOLS_DEFAULT "${candidate}" ABSOLUTE)
  endif()
endforeach()
set(BRUX_HOST_TOOLS "${BRUX_HOST_TOOLS_DEFAULT}" CACHE PATH "Workplace scripts that run LV2 bundles in real hosts")
add_test(NAME lv2_plays_in_jalv
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_jalv_render.sh "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}")
set_tests_properties(lv2_plays_in_jalv PROPERTIES
  LABELS host SKIP_RETURN_CODE 77 TIMEOUT 120
  ENVIRONMENT "BRUX_HOST_TOOLS=${BRUX_HOST_TOOLS}")

# An exported song read by midicsv and mido, with the note count the instrument plays.
add_test(NAME export_midi_read_by_peers
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_export.sh $<TARGET_FILE:brux> ${CMAKE_SOURCE_DIR}/tests/tools/check_midi_peers.sh)
set_tests_properties(export_midi_read_by_peers PROPERTIES SKIP_RETURN_CODE 77)
