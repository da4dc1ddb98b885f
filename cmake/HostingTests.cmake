# Tests of the host rack: BRUX playing VST3 instruments and effects on its
# tracks. Debian ships no VST3 plug-ins, so the tests build their own small
# ones (tests/rack/fixtures), and BRUX's own VST3 build is hosted too.

# ---------------------------------------------------------------------------
# Fixture plug-ins
#
# The framework's modules come compiled from brux_test_juce
# (TestFramework.cmake); each fixture compiles only its own source, the VST3
# wrapper and the plug-in utilities with its own names and codes. (A
# juce_add_plugin per fixture would compile all modules again for each one.)

set(BRUX_FIXTURE_DIR ${CMAKE_BINARY_DIR}/hosting-fixtures)
set(BRUX_FIXTURE_TARGETS)

# brux_hosting_fixture(NAME VARIANT CODE INSTRUMENT|EFFECT): builds
# ${BRUX_FIXTURE_DIR}/NAME.vst3 from FixturePlugin.cpp with BRUX_FIXTURE_VARIANT.
function(brux_hosting_fixture name variant code kind)
  set(target brux_fixture_${name})
  add_library(${target} MODULE ${CMAKE_SOURCE_DIR}/tests/rack/fixtures/FixturePlugin.cpp)
  target_link_libraries(${target} PRIVATE
    brux_test_juce
    juce::juce_audio_plugin_client_VST3
    juce::juce_audio_plugin_client_utils)
  if(kind STREQUAL "INSTRUMENT")
    set(is_synth 1)
    set(category "Instrument|Synth")
  else()
    set(is_synth 0)
    set(category "Fx")
  endif()
  target_compile_definitions(${target} PRIVATE
    BRUX_FIXTURE_VARIANT=${variant}
    JucePlugin_Name="${name}"
    JucePlugin_Desc="${name}"
    JucePlugin_Manufacturer="BRUX tests"
    JucePlugin_ManufacturerWebsite=""
    JucePlugin_ManufacturerEmail=""
    JucePlugin_ManufacturerCode=0x4272546b
    JucePlugin_PluginCode=${code}
    JucePlugin_IsSynth=${is_synth}
    JucePlugin_WantsMidiInput=${is_synth}
    JucePlugin_ProducesMidiOutput=0
    JucePlugin_IsMidiEffect=0
    JucePlugin_EditorRequiresKeyboardFocus=0
    JucePlugin_Version=1.0.0
    JucePlugin_VersionString="1.0.0"
    JucePlugin_VersionCode=0x10000
    JucePlugin_VSTUniqueID=JucePlugin_PluginCode
    JucePlugin_Vst3Category="${category}")
  target_compile_options(${target} PRIVATE -O1)
  target_link_options(${target} PRIVATE "-Wl,--no-undefined")
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX .so
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${BRUX_FIXTURE_DIR}/${name}.vst3/Contents/x86_64-linux
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
  set(BRUX_FIXTURE_TARGETS ${BRUX_FIXTURE_TARGETS} ${target} PARENT_SCOPE)
endfunction()

brux_hosting_fixture(FixtureSynth 1 0x46785379 INSTRUMENT)
brux_hosting_fixture(FixtureBare 2 0x46784261 INSTRUMENT)
brux_hosting_fixture(FixtureFxStereo 3 0x46784673 EFFECT)
brux_hosting_fixture(FixtureFxMono 4 0x4678466d EFFECT)
brux_hosting_fixture(FixtureFxWide 5 0x46784677 EFFECT)
brux_hosting_fixture(FixtureFxNaN 6 0x4678464e EFFECT)

# A bundle whose module loads but whose factory is null.
add_library(brux_fixture_NullFactory MODULE ${CMAKE_SOURCE_DIR}/tests/rack/fixtures/NullFactory.cpp)
set_target_properties(brux_fixture_NullFactory PROPERTIES
  PREFIX ""
  SUFFIX .so
  OUTPUT_NAME NullFactory
  LIBRARY_OUTPUT_DIRECTORY ${BRUX_FIXTURE_DIR}/NullFactory.vst3/Contents/x86_64-linux
  CXX_VISIBILITY_PRESET hidden)
list(APPEND BRUX_FIXTURE_TARGETS brux_fixture_NullFactory)

add_custom_target(brux_hosting_fixtures DEPENDS ${BRUX_FIXTURE_TARGETS})

set(BRUX_HOSTING_DEFINITIONS
  BRUX_FIXTURE_DIR="${BRUX_FIXTURE_DIR}"
  BRUX_VST3_BUNDLE="$<TARGET_FILE_DIR:BRUX_VST3>/../..")

# ---------------------------------------------------------------------------
# The host rack through the processor, with the fixtures and BRUX itself.
# The window tests need a display and run in a program of their own.
file(GLOB BRUX_HOSTING_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/rack/*.cpp)
list(FILTER BRUX_HOSTING_TEST_SOURCES EXCLUDE REGEX "/test_windows[^/]*\\.cpp$")
brux_sanitizer_subset(BRUX_HOSTING_TEST_SOURCES brux_hosting_tests hosting)
add_executable(brux_hosting_tests ${BRUX_HOSTING_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/plugin/main.cpp)
brux_link_shared_code(brux_hosting_tests)
target_link_libraries(brux_hosting_tests PRIVATE brux_test_support GTest::gtest)
target_precompile_headers(brux_hosting_tests REUSE_FROM brux_plugin_tests)
target_compile_definitions(brux_hosting_tests PRIVATE ${BRUX_HOSTING_DEFINITIONS})
add_dependencies(brux_hosting_tests brux_hosting_fixtures BRUX_VST3)

# A private home: loading a plug-in records it in the favourites file.
set(BRUX_HOSTING_TEST_HOME ${CMAKE_BINARY_DIR}/hosting-test-home)
file(MAKE_DIRECTORY ${BRUX_HOSTING_TEST_HOME})
gtest_discover_tests(brux_hosting_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "HOME=${BRUX_HOSTING_TEST_HOME}" LABELS ${brux_hosting_tests_LABEL})

# The command-line options --host and --fx.
add_test(NAME hosting_cli
  COMMAND ${CMAKE_SOURCE_DIR}/tests/rack/check_cli_hosting.sh $<TARGET_FILE:brux> ${BRUX_FIXTURE_DIR}
          "$<TARGET_FILE_DIR:BRUX_VST3>/../..")
set_tests_properties(hosting_cli PROPERTIES LABELS hosting ENVIRONMENT "HOME=${BRUX_HOSTING_TEST_HOME}")

# A project with hosted plug-ins saved and restored through the framework's
# LV2 and VST3 hosting of the built bundles (the host-test program).
target_sources(brux_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/rack/wrappers/test_rack_in_wrappers.cpp)
target_compile_definitions(brux_host_tests PRIVATE BRUX_FIXTURE_DIR="${BRUX_FIXTURE_DIR}")
add_dependencies(brux_host_tests brux_hosting_fixtures)

# The benchmarks of the hosting path.
if(TARGET brux_bench)
  target_compile_definitions(brux_bench PRIVATE ${BRUX_HOSTING_DEFINITIONS})
  add_dependencies(brux_bench brux_hosting_fixtures BRUX_VST3)
endif()

# ---------------------------------------------------------------------------
# Window tests (favourites/macro/window helper's block): the hosted plug-ins'
# editor windows need an X display, so the program runs under a virtual X
# server of its own (xvfb-run picks a free display; xvfb and xauth come with
# scripts/install-deps.sh), never on the user's desktop.
file(GLOB BRUX_HOSTING_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/rack/test_windows*.cpp)
if(BRUX_HOSTING_WINDOW_TEST_SOURCES)
  add_executable(brux_hosting_window_tests ${BRUX_HOSTING_WINDOW_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/plugin/main.cpp)
  brux_link_shared_code(brux_hosting_window_tests)
  find_package(X11 REQUIRED)
  target_link_libraries(brux_hosting_window_tests PRIVATE brux_test_support GTest::gtest X11::X11)
  target_compile_definitions(brux_hosting_window_tests PRIVATE ${BRUX_HOSTING_DEFINITIONS})
  add_dependencies(brux_hosting_window_tests brux_hosting_fixtures)
  find_program(BRUX_XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME hosting_windows
    COMMAND ${BRUX_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp"
            $<TARGET_FILE:brux_hosting_window_tests>)
  set_tests_properties(hosting_windows PROPERTIES
    LABELS hosting TIMEOUT 120 ENVIRONMENT "HOME=${BRUX_HOSTING_TEST_HOME}")
endif()

# The editor's tests load the fixtures through the panel's slot menus, and
# the stand-alone program's slot screenshots start with one on a track.
foreach(target brux_ui_tests brux_standalone_state)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE ${BRUX_HOSTING_DEFINITIONS})
    add_dependencies(${target} brux_hosting_fixtures)
  endif()
endforeach()
