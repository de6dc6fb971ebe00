# Shared compile settings and the small helpers every folder's CMakeLists uses,
# so that each library, test and tool is declared in a few lines.

add_library(tessarine_warnings INTERFACE)
target_compile_options(tessarine_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wconversion -Wsign-conversion -Wdouble-promotion -Wformat=2)
if(TESSARINE_WERROR)
  target_compile_options(tessarine_warnings INTERFACE -Werror)
endif()

# The program's own code: warnings, and the sanitizers or the fuzzer's
# coverage when asked for.
add_library(tessarine_options INTERFACE)
target_link_libraries(tessarine_options INTERFACE tessarine_warnings)
if(TESSARINE_SANITIZE)
  target_compile_options(tessarine_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tessarine_options INTERFACE -fsanitize=address,undefined)
  # The sanitizers' own options, built into each executable that links
  # either set of options directly (libraries leave them to their programs).
  set(sanitizer_defaults
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp>)
  target_sources(tessarine_options INTERFACE ${sanitizer_defaults})
endif()
if(TESSARINE_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  target_compile_options(tessarine_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(tessarine_options INTERFACE -fsanitize=address,undefined)
endif()

# The tests' own code: the same warnings, linked with the sanitizers' run
# times but not instrumented. The code under test is instrumented in its
# libraries; instrumenting the assertion-heavy test files too made them a
# third slower to build and looks only at the tests themselves.
add_library(tessarine_test_options INTERFACE)
target_link_libraries(tessarine_test_options INTERFACE tessarine_warnings)
if(TESSARINE_SANITIZE)
  target_compile_options(tessarine_test_options INTERFACE -fno-omit-frame-pointer)
  target_link_options(tessarine_test_options INTERFACE -fsanitize=address,undefined)
  target_sources(tessarine_test_options INTERFACE ${sanitizer_defaults})
endif()

# The files the tests and benchmarks read, inside the tree (tests/data/SOURCES.md
# says where each comes from), and the small hand-made ones beside them.
set(TESSARINE_TEST_DATA ${PROJECT_SOURCE_DIR}/tests/data)

# The layers of src/ as src/layers.txt states them, lowest first:
# TESSARINE_LAYERS the folders, TESSARINE_USES_<name> the layers each uses
# directly and TESSARINE_SEES_<name> every layer below it that it sees.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt layer_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/layers.txt)
set(TESSARINE_LAYERS)
foreach(line IN LISTS layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  if(NOT words)
    continue()
  endif()
  list(POP_FRONT words folder)
  string(REPLACE "/" "_" name ${folder})
  set(sees)
  foreach(used IN LISTS words)
    if(NOT used IN_LIST TESSARINE_LAYERS)
      message(FATAL_ERROR "src/layers.txt: ${folder} uses ${used}, which is not a layer below it")
    endif()
    string(REPLACE "/" "_" used_name ${used})
    list(APPEND sees ${used} ${TESSARINE_SEES_${used_name}})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set(TESSARINE_USES_${name} ${words})
  set(TESSARINE_SEES_${name} ${sees})
  list(APPEND TESSARINE_LAYERS ${folder})
endforeach()

# The layer a file under src/ belongs to: the longest layer folder it lies in.
function(tessarine_layer_of file out)
  set(best "")
  string(LENGTH "${best}" best_length)
  foreach(folder IN LISTS TESSARINE_LAYERS)
    string(LENGTH "${folder}" length)
    string(FIND "${file}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${folder})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The include folder that shows a layer's own headers and no others: a link
# for each of them, at its path under src/, in build/layers/<name>/. A
# file that includes another layer's header finds it only in that layer's
# folder, which it sees only by linking the layer; headers of a layer
# inside another's folder (engine/gl in engine) stay out of the outer one.
function(tessarine_layer_headers folder out)
  string(REPLACE "/" "_" name ${folder})
  set(shown ${PROJECT_BINARY_DIR}/layers/${name})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  set(wanted)
  foreach(header IN LISTS headers)
    tessarine_layer_of(${header} layer)
    if(layer STREQUAL folder)
      list(APPEND wanted ${header})
      if(NOT IS_SYMLINK ${shown}/${header})
        get_filename_component(parent ${shown}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${shown}/${header} SYMBOLIC)
      endif()
    endif()
  endforeach()
  # A header moved or removed since the last run goes from the folder too.
  file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE ${shown} ${shown}/*)
  foreach(link IN LISTS links)
    if(NOT link IN_LIST wanted)
      file(REMOVE ${shown}/${link})
    endif()
  endforeach()
  set(${out} ${shown} PARENT_SCOPE)
endfunction()

# tessarine_library(<folder> SOURCES ... [DEPS ...])
# One static library per layer of src/layers.txt, named tessarine_<folder>
# (a sub-folder such as engine/image gives tessarine_engine_image), whose
# headers are included as "<folder>/<file>.h". It links the layers the table
# names for it; DEPS adds outside libraries (and may repeat a layer the
# table lets it see).
function(tessarine_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT folder IN_LIST TESSARINE_LAYERS)
    message(FATAL_ERROR "src/${folder} is no layer: give it a line in src/layers.txt")
  endif()
  string(REPLACE "/" "_" name ${folder})
  set(target tessarine_${name})
  foreach(dep IN LISTS ARG_DEPS)
    foreach(layer IN LISTS TESSARINE_LAYERS)
      string(REPLACE "/" "_" layer_name ${layer})
      if(dep STREQUAL "tessarine_${layer_name}" AND NOT layer IN_LIST TESSARINE_SEES_${name})
        set(sees ${TESSARINE_SEES_${name}})
        list(SORT sees)
        string(REPLACE ";" ", " sees "${sees}")
        message(FATAL_ERROR "${target} links ${dep}: ${folder} may use ${sees} only (src/layers.txt)")
      endif()
    endforeach()
  endforeach()
  set(uses)
  foreach(used IN LISTS TESSARINE_USES_${name})
    string(REPLACE "/" "_" used_name ${used})
    list(APPEND uses tessarine_${used_name})
  endforeach()
  tessarine_layer_headers(${folder} headers)
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${headers})
  target_link_libraries(${target} PUBLIC ${uses} ${ARG_DEPS} PRIVATE tessarine_options)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# tessarine_test(<name> SOURCES ... DEPS ... [TIMEOUT seconds])
# A GoogleTest program registered with CTest, one per library target. Each
# of its tests is ended after TIMEOUT seconds (default 90: the slowest unit
# test takes a few seconds, several times that under the sanitizers on two
# cores), so a test that waits on what never comes fails instead of
# holding the run.
function(tessarine_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 90)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tessarine_test_main GTest::gmock tessarine_test_options)
  # The scratch folder, file and process helpers of tests/support.
  target_link_libraries(${name} PRIVATE tessarine_test_support)
  # The code under test is optimised as users get it; the tests' own code
  # is not, because optimising assertion-heavy test files doubles the
  # build's time and finds nothing.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE
    TESSARINE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TESSARINE_CORPUS="${TESSARINE_TEST_DATA}")
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENVIRONMENT)
    # gtest_discover_tests would split a list of variables into separate
    # properties, so they are set on the discovered tests once CTest knows
    # them (the discovery leaves their names in ${name}_TESTS).
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${script}
      "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# tessarine_program_folder_link(<name> <target>)
# Installed, the program folder <prefix>/share/tessarine/ holds only what is
# the same on every machine; the compiled parts (the installer stub, the
# plug-ins) live in <prefix>/lib/tessarine/, as Debian wants them, and the
# program folder names them by a relative link, so the program finds them
# where it always did and the installed tree still moves as a whole.
function(tessarine_program_folder_link name target)
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/tessarine\")
    file(MAKE_DIRECTORY \"\${folder}\")
    # A program folder installed before the parts moved holds them itself.
    if(IS_DIRECTORY \"\${folder}/${name}\" AND NOT IS_SYMLINK \"\${folder}/${name}\")
      file(REMOVE_RECURSE \"\${folder}/${name}\")
    endif()
    file(CREATE_LINK \"../../lib/tessarine/${target}\" \"\${folder}/${name}\" SYMBOLIC)
  ")
endfunction()
