# BRUX's own editor in real hosts: the stand-alone program and jalv.gtk3 with
# the LV2 bundle, each on a private X server. Each test photographs the screen
# and checks the panel's layout and colours pixel by pixel
# (tests/real_hosts/editor_pixels.py); the screenshots stay in the build folder.
# Xvfb, ImageMagick, xdotool, jalv and JACK come with scripts/install-deps.sh.

set(BRUX_EDITOR_SCREENSHOTS ${CMAKE_BINARY_DIR}/editor-screenshots)
file(MAKE_DIRECTORY ${BRUX_EDITOR_SCREENSHOTS})

add_test(NAME editor_shows_in_standalone
  COMMAND ${CMAKE_SOURCE_DIR}/tests/real_hosts/editor_screenshot.sh standalone
          $<TARGET_FILE:BRUX_Standalone> ${BRUX_EDITOR_SCREENSHOTS})
add_test(NAME editor_shows_in_jalv
  COMMAND ${CMAKE_SOURCE_DIR}/tests/real_hosts/editor_screenshot.sh jalv
          "$<TARGET_FILE_DIR:BRUX_LV2>" "${BRUX_LV2_URI}" ${BRUX_EDITOR_SCREENSHOTS})
# Starting a host and waiting for its window takes seconds on a busy machine;
# a host whose editor never shows fails after about a minute.
set_tests_properties(editor_shows_in_standalone editor_shows_in_jalv PROPERTIES
  LABELS host TIMEOUT 180)

# The slot row in the stand-alone program: the sound menu opened by a click
# on KICK's sound button, and the window of a hosted plug-in opened by BAS's
# VISA, the program started with the fixture instrument on BAS (its saved
# state prepared by brux_standalone_state). Both screenshots stay in the
# build folder.
add_executable(brux_standalone_state ${CMAKE_SOURCE_DIR}/tests/real_hosts/standalone_state.cpp)
brux_link_shared_code(brux_standalone_state)
add_test(NAME editor_slot_menus_in_standalone
  COMMAND ${CMAKE_SOURCE_DIR}/tests/real_hosts/slot_screenshots.sh
          $<TARGET_FILE:BRUX_Standalone> $<TARGET_FILE:brux_standalone_state> ${BRUX_EDITOR_SCREENSHOTS})
set_tests_properties(editor_slot_menus_in_standalone PROPERTIES LABELS host TIMEOUT 180)
