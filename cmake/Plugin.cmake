# The plug-in (LV2, VST3, Standalone), the command-line tool and the tests
# that need the framework.

find_package(JUCE CONFIG REQUIRED)
# The framework's headers are system headers to BRUX: their warnings are the
# framework's. GCC searches a folder that is given both as -I (by the module
# targets) and as -isystem as a system folder.
include_directories(SYSTEM
  ${JUCE_MODULES_DIR}
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/lv2
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/serd
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/sord
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/sord/src
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/sratom
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/lilv
  ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK/lilv/src)
# The modules' own source files, though, include their headers by relative
# path, so GCC reports what it finds there (g++ 12's -Wdangling-pointer in the
# listener lists): those are the framework's too, and are silenced.
file(GLOB BRUX_JUCE_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp)
set_source_files_properties(${BRUX_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS -w)
find_package(PkgConfig REQUIRED)
# Debian's JUCE build expects these codec libraries from the system.
pkg_check_modules(BRUX_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
  flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

set(BRUX_COMPANY_WEBSITE "https://korbelmark.se")
set(BRUX_LV2_URI "${BRUX_COMPANY_WEBSITE}/plugins/brux")

juce_add_plugin(BRUX
  PRODUCT_NAME "BRUX"
  COMPANY_NAME "Korbelmark"
  COMPANY_WEBSITE "${BRUX_COMPANY_WEBSITE}"
  VERSION 1.1.0
  IS_SYNTH TRUE
  NEEDS_MIDI_INPUT TRUE
  NEEDS_MIDI_OUTPUT TRUE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  COPY_PLUGIN_AFTER_BUILD FALSE
  PLUGIN_MANUFACTURER_CODE Kbmk
  PLUGIN_CODE Brux
  LV2URI "${BRUX_LV2_URI}"
  VST3_CATEGORIES Instrument Generator
  FORMATS LV2 VST3 Standalone)

file(GLOB_RECURSE BRUX_PLUGIN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/core/plugin/*.cpp)
target_sources(BRUX PRIVATE ${BRUX_PLUGIN_SOURCES})
target_include_directories(BRUX PRIVATE ${CMAKE_SOURCE_DIR})

target_compile_definitions(BRUX
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    # BRUX reads only note-ons; thousands of MIDI-CC proxy parameters would
    # only clutter a VST3 host's automation list.
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    # Tracks can be played and processed by hosted VST3 plug-ins.
    JUCE_PLUGINHOST_VST3=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    # The LV2URI argument is ignored by this JUCE build; the wrapper reads this.
    JucePlugin_LV2URI="${BRUX_LV2_URI}")

target_link_libraries(BRUX
  PRIVATE
    brux_dsp
    juce::juce_audio_utils
    juce::juce_audio_formats
    PkgConfig::BRUX_SYSTEM_CODECS
  PUBLIC
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# The language, hosting and editor subsystems are targets of their own:
# object libraries compiled against the plug-in's module headers and
# definitions and then linked into its shared code, so the framework's
# modules are still compiled only once. The language target knows nothing of
# the rest of BRUX; only the processor's createEditor reaches into ui/.
function(brux_subsystem target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PRIVATE
    ${CMAKE_SOURCE_DIR} $<TARGET_PROPERTY:BRUX,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:BRUX,COMPILE_DEFINITIONS>)
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_link_libraries(${target} PRIVATE
    juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
  target_sources(BRUX PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()
brux_subsystem(brux_lang lang)
brux_subsystem(brux_hosting hosting)
brux_subsystem(brux_ui ui)

# Executables that use the processor directly link the plug-in's shared code
# and see the same module headers and definitions as the plug-in itself.
function(brux_link_shared_code target)
  target_link_libraries(${target} PRIVATE BRUX brux_dsp PkgConfig::BRUX_SYSTEM_CODECS)
  target_include_directories(${target} PRIVATE
    ${CMAKE_SOURCE_DIR} $<TARGET_PROPERTY:BRUX,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:BRUX,COMPILE_DEFINITIONS>)
  target_compile_features(${target} PRIVATE cxx_std_20)
endfunction()

# ---------------------------------------------------------------------------
# Command-line tool
file(GLOB BRUX_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/brux/*.cpp)
add_executable(brux ${BRUX_CLI_SOURCES})
brux_link_shared_code(brux)

# ---------------------------------------------------------------------------
# Tests of the processor itself (no plug-in wrapper in between)
file(GLOB BRUX_PLUGIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp)
brux_sanitizer_subset(BRUX_PLUGIN_TEST_SOURCES brux_plugin_tests plugin)
add_executable(brux_plugin_tests ${BRUX_PLUGIN_TEST_SOURCES})
brux_link_shared_code(brux_plugin_tests)
target_link_libraries(brux_plugin_tests PRIVATE brux_test_support GTest::gtest)
gtest_discover_tests(brux_plugin_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS ${brux_plugin_tests_LABEL})
# Every test file of the processor, the editor and the host rack reads the
# framework's headers through the processor's; parsing them is most of such a
# file's compile time, so they are precompiled once here and the editor's and
# the host rack's tests reuse the result (REUSE_FROM).
target_precompile_headers(brux_plugin_tests PRIVATE
  <juce_audio_processors/juce_audio_processors.h> <gtest/gtest.h>)

# ---------------------------------------------------------------------------
# Benchmarks through the processor
file(GLOB BRUX_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/proc_*.cpp)
if(benchmark_FOUND AND BRUX_BENCH_SOURCES)
  add_executable(brux_bench ${BRUX_BENCH_SOURCES})
  brux_link_shared_code(brux_bench)
  target_link_libraries(brux_bench PRIVATE benchmark::benchmark)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/TestFramework.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/HostTests.cmake)
foreach(part EditorTests HostingTests)
  if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/${part}.cmake)
    include(${CMAKE_SOURCE_DIR}/cmake/${part}.cmake)
  endif()
endforeach()

# Runs after the manifest helper (commands run in the order they were added).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET BRUX_LV2 POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/fix_lv2_turtle.py
          "$<TARGET_FILE_DIR:BRUX_LV2>/dsp.ttl"
  VERBATIM)
include(${CMAKE_SOURCE_DIR}/cmake/BundleTests.cmake)
