# The built LV2 bundle checked by the reference LV2 tools.
add_test(NAME lv2_bundle_validates
  COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_lv2_bundle.sh
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}")
set_tests_properties(lv2_bundle_validates PROPERTIES LABELS host)

# The command-line tool end to end.
add_test(NAME cli_end_to_end COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_cli.sh $<TARGET_FILE:brux>)
