# The framework for the test programs that are not BRUX: the fixture plug-ins
# the host rack loads, and the program that hosts the built LV2 and VST3
# bundles as a third-party host would. Its modules are compiled once, into
# one static library both link, with LV2 and VST3 hosting on (the fixtures
# carry the hosting code unused; that is cheaper than a second copy of the
# modules). None of this code is under test, so it is optimised lightly.

add_library(brux_test_juce STATIC)
target_link_libraries(brux_test_juce
  PRIVATE juce::juce_audio_processors juce::juce_audio_formats
  PUBLIC PkgConfig::BRUX_SYSTEM_CODECS)
target_compile_definitions(brux_test_juce PUBLIC
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_PLUGINHOST_LV2=1
  JUCE_PLUGINHOST_VST3=1
  # The bundle tests create plug-in instances synchronously.
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
  JUCE_STANDALONE_APPLICATION=0
  JucePlugin_Build_VST3=1
  JucePlugin_Build_VST=0
  JucePlugin_Build_AU=0
  JucePlugin_Build_AUv3=0
  JucePlugin_Build_AAX=0
  JucePlugin_Build_Standalone=0
  JucePlugin_Build_Unity=0
  JucePlugin_Build_LV2=0
  JucePlugin_Enable_ARA=0)
target_compile_options(brux_test_juce PRIVATE -O1)
# What the modules were compiled with, every user compiles with too.
target_compile_definitions(brux_test_juce INTERFACE
  $<TARGET_PROPERTY:brux_test_juce,COMPILE_DEFINITIONS>)
target_include_directories(brux_test_juce INTERFACE
  $<TARGET_PROPERTY:brux_test_juce,INCLUDE_DIRECTORIES>)
set_target_properties(brux_test_juce PROPERTIES
  POSITION_INDEPENDENT_CODE TRUE
  VISIBILITY_INLINES_HIDDEN TRUE
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden)
