# Loads the built LV2 and VST3 bundles through the framework's own plug-in
# hosting, as a third-party host would. A separate program, on the test
# framework library with LV2 and VST3 hosting (TestFramework.cmake).

add_executable(brux_host_tests ${CMAKE_SOURCE_DIR}/tests/bundles/test_hosted_bundles.cpp)
target_compile_definitions(brux_host_tests PRIVATE
  BRUX_LV2_DIR="$<TARGET_FILE_DIR:BRUX_LV2>/.."
  BRUX_LV2_URI="${BRUX_LV2_URI}"
  BRUX_VST3_BUNDLE="$<TARGET_FILE_DIR:BRUX_VST3>/../..")
target_link_libraries(brux_host_tests PRIVATE brux_test_juce GTest::gtest)
add_dependencies(brux_host_tests BRUX_LV2 BRUX_VST3)

# A private home, so a copy of the plug-in installed in ~/.lv2 or ~/.vst3 can
# never stand in for the one just built.
set(BRUX_HOST_TEST_HOME ${CMAKE_BINARY_DIR}/host-test-home)
file(MAKE_DIRECTORY ${BRUX_HOST_TEST_HOME})
gtest_discover_tests(brux_host_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "HOME=${BRUX_HOST_TEST_HOME}" LABELS host)

# ---------------------------------------------------------------------------
# The same music on the same sample in every host.
#
# Each host renders the default song at 126 BPM with every track but the kick
# silenced, and the kicks' onsets, counted from bar 0, are compared across:
# the command-line tool, the framework's LV2 and VST3 hosting, an offline
# lilv host (positions every block, and only at the start with odd block
# sizes), jalv on a JACK server, and Ardour 7 with the LV2 and the VST3 build.
# The renders are fixtures of the comparison; a host that is missing fails
# its render with a message saying how to install it.

# The project's own host programs. Their libraries come with
# scripts/install-deps.sh (liblilv-dev, libjack-jackd2-dev).
pkg_check_modules(BRUX_LILV REQUIRED IMPORTED_TARGET lilv-0)
pkg_check_modules(BRUX_JACK REQUIRED IMPORTED_TARGET jack)

add_executable(brux_lv2_render ${CMAKE_SOURCE_DIR}/tests/real_hosts/lv2_render.c)
target_compile_options(brux_lv2_render PRIVATE -Wall -Wextra)
target_link_libraries(brux_lv2_render PRIVATE PkgConfig::BRUX_LILV m)

add_executable(brux_jack_recorder ${CMAKE_SOURCE_DIR}/tests/real_hosts/jack_transport_recorder.c)
target_compile_options(brux_jack_recorder PRIVATE -Wall -Wextra)
target_link_libraries(brux_jack_recorder PRIVATE PkgConfig::BRUX_JACK m)

# What the transport follower makes of the positions real hosts report.
add_executable(brux_transport_host_tests ${CMAKE_SOURCE_DIR}/tests/real_hosts/test_transport_follower.cpp)
target_link_libraries(brux_transport_host_tests PRIVATE brux_dsp GTest::gtest GTest::gtest_main)
gtest_discover_tests(brux_transport_host_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS host)

set(BRUX_HOSTS_DIR ${CMAKE_SOURCE_DIR}/tests/real_hosts)
set(BRUX_ONSET_DIR ${CMAKE_BINARY_DIR}/host-onsets)
set(BRUX_ONSET_BARS 16)
set(BRUX_ONSET_BPM 126)
file(MAKE_DIRECTORY ${BRUX_ONSET_DIR})

add_test(NAME host_render_cli
  COMMAND ${BRUX_HOSTS_DIR}/render_cli.sh $<TARGET_FILE:brux> ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})

# The host test renders 16 bars at 126 BPM itself (kBars, HostTransport).
add_test(NAME host_render_juce
  COMMAND ${BRUX_HOSTS_DIR}/render_juce.sh $<TARGET_FILE:brux_host_tests>
          ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})
set_tests_properties(host_render_juce PROPERTIES ENVIRONMENT "HOME=${BRUX_HOST_TEST_HOME}")

add_test(NAME host_render_lilv
  COMMAND ${BRUX_HOSTS_DIR}/render_lilv.sh $<TARGET_FILE:brux_lv2_render>
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}" ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})

add_test(NAME host_render_ardour_lv2
  COMMAND ${BRUX_HOSTS_DIR}/render_ardour.sh lv2 "$<TARGET_FILE_DIR:BRUX_LV2>"
          ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})
add_test(NAME host_render_ardour_vst3
  COMMAND ${BRUX_HOSTS_DIR}/render_ardour.sh vst3 "$<TARGET_FILE_DIR:BRUX_VST3>/../.."
          ${BRUX_ONSET_BARS} ${BRUX_ONSET_BPM} ${BRUX_ONSET_DIR})

set(BRUX_ONSET_RENDERS host_render_cli host_render_juce host_render_lilv
    host_render_ardour_lv2 host_render_ardour_vst3)
set_tests_properties(${BRUX_ONSET_RENDERS} PROPERTIES
  LABELS host FIXTURES_SETUP host_onsets TIMEOUT 150)
# A render takes 10 to 20 s; a second try after one of Ardour's own hangs
# (see render_ardour.sh) needs the longer limit.
set_tests_properties(host_render_ardour_lv2 host_render_ardour_vst3 PROPERTIES TIMEOUT 300)

# jalv's render is the bundle test lv2_plays_in_jalv (BundleTests.cmake),
# which writes its onsets into the same folder.
#
# No tolerance: every host must put every kick on the same sample.
add_test(NAME host_onsets_agree
  COMMAND python3 ${BRUX_HOSTS_DIR}/onsets.py compare --tolerance 0
          --events ${BRUX_ONSET_DIR}/events.json
          ${BRUX_ONSET_DIR}/cli.json
          ${BRUX_ONSET_DIR}/juce_lv2.json ${BRUX_ONSET_DIR}/juce_vst3.json
          ${BRUX_ONSET_DIR}/lilv_every.json ${BRUX_ONSET_DIR}/lilv_start.json
          ${BRUX_ONSET_DIR}/jalv.json
          ${BRUX_ONSET_DIR}/ardour_lv2.json ${BRUX_ONSET_DIR}/ardour_vst3.json)
set_tests_properties(host_onsets_agree PROPERTIES
  LABELS host FIXTURES_REQUIRED host_onsets)
