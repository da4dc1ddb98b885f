# Loads the built LV2 and VST3 bundles through the framework's own plug-in
# hosting, as a third-party host would. A separate program: hosting support
# is compiled into its own copy of the audio-processors module.

juce_add_console_app(brux_host_tests PRODUCT_NAME "brux_host_tests")
target_sources(brux_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/test_hosted_bundles.cpp)
target_compile_definitions(brux_host_tests PRIVATE
  JUCE_PLUGINHOST_LV2=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_PLUGINHOST_VST3=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  BRUX_LV2_DIR="$<TARGET_FILE_DIR:BRUX_LV2>/.."
  BRUX_LV2_URI="${BRUX_LV2_URI}"
  BRUX_VST3_BUNDLE="$<TARGET_FILE_DIR:BRUX_VST3>/../..")
target_link_libraries(brux_host_tests PRIVATE
  juce::juce_audio_processors
  PkgConfig::BRUX_SYSTEM_CODECS
  GTest::gtest
  juce::juce_recommended_config_flags)
add_dependencies(brux_host_tests BRUX_LV2 BRUX_VST3)

# A private home, so a copy of the plug-in installed in ~/.lv2 or ~/.vst3 can
# never stand in for the one just built.
set(BRUX_HOST_TEST_HOME ${CMAKE_BINARY_DIR}/host-test-home)
file(MAKE_DIRECTORY ${BRUX_HOST_TEST_HOME})
gtest_discover_tests(brux_host_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "HOME=${BRUX_HOST_TEST_HOME}" LABELS host)
