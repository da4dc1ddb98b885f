# The built-in sample library. There are no sample files in the repository:
# the forge (tools/forge) synthesises every sample at build time from its
# recipes, and the resulting FLAC files are embedded into the static library
# brux_resources with .incbin. brux_dsp links it, so everything that links
# brux_dsp can decode the samples.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BRUX_FLAC REQUIRED IMPORTED_TARGET flac)
enable_language(ASM)

# The forge is a host tool; it is always optimised so a Debug build still
# forges quickly.
file(GLOB BRUX_FORGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/forge/*.cpp)
add_executable(brux_forge ${BRUX_FORGE_SOURCES})
target_link_libraries(brux_forge PRIVATE PkgConfig::BRUX_FLAC Threads::Threads)
target_compile_options(brux_forge PRIVATE -O2 -Wall -Wextra)

# The catalogue names every file the forge writes.
set(BRUX_FORGE_CATALOGUE ${CMAKE_SOURCE_DIR}/tools/forge/Catalogue.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRUX_FORGE_CATALOGUE})
file(STRINGS ${BRUX_FORGE_CATALOGUE} BRUX_FORGE_LINES REGEX "^FORGE_SAMPLE\\(")
set(BRUX_SAMPLE_DIR ${CMAKE_BINARY_DIR}/resources/samples)
set(BRUX_SAMPLE_FILES)
foreach(line IN LISTS BRUX_FORGE_LINES)
  string(REGEX REPLACE "^FORGE_SAMPLE\\(([A-Za-z0-9_]+)\\).*" "\\1" name "${line}")
  list(APPEND BRUX_SAMPLE_FILES ${BRUX_SAMPLE_DIR}/${name}.flac)
endforeach()

set(BRUX_SAMPLES_ASM ${CMAKE_BINARY_DIR}/resources/BruxSamples.S)
set(BRUX_SAMPLES_TABLE ${CMAKE_BINARY_DIR}/resources/BruxSampleTable.cpp)
add_custom_command(
  OUTPUT ${BRUX_SAMPLE_FILES} ${BRUX_SAMPLES_ASM} ${BRUX_SAMPLES_TABLE}
  COMMAND brux_forge --out ${BRUX_SAMPLE_DIR} --asm ${BRUX_SAMPLES_ASM} --table ${BRUX_SAMPLES_TABLE} --time
  DEPENDS brux_forge ${BRUX_FORGE_CATALOGUE}
  COMMENT "Forging the built-in samples"
  VERBATIM)

add_library(brux_resources STATIC ${BRUX_SAMPLES_ASM} ${BRUX_SAMPLES_TABLE})
target_include_directories(brux_resources PUBLIC ${CMAKE_SOURCE_DIR})
# The assembly pulls the files in with .incbin: rebuild it when they change.
set_source_files_properties(${BRUX_SAMPLES_ASM} PROPERTIES OBJECT_DEPENDS "${BRUX_SAMPLE_FILES}")

target_link_libraries(brux_dsp PUBLIC brux_resources PkgConfig::BRUX_FLAC)
