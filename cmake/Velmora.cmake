# velmora_library(NAME folder DEPS ... [EXCLUDE subfolder...]): a library made of every source
# in the folder (sub-folders included, except those EXCLUDE names), so new files need no change
# here. Shared by default: each of the hundred test programs then links the subsystems instead
# of carrying its own copy of them and their debug information (gigabytes of build folder).
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    # A subsystem with no sources yet still gives a library to link against.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "// No sources yet.\n")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  if(VELMORA_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
    # Installed beside each other in lib/velmora/.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmora)
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/qt_pch.h)
endfunction()

# velmora_tests(folder LIBS ... SUPPORT lib): every tests/<folder>/tst_*.cpp becomes one Qt Test
# executable linked with the test support library of its layer, registered with CTest and run on
# the offscreen platform.
function(velmora_tests folder)
  cmake_parse_arguments(ARG "" "SUPPORT" "LIBS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT velmora_testsupport)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
  foreach(src ${test_sources})
    get_filename_component(test_name ${src} NAME_WE)
    set(target ${folder}_${test_name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${ARG_SUPPORT} Qt6::Test)
    target_precompile_headers(${target} REUSE_FROM ${ARG_SUPPORT})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/runtime"
      TIMEOUT 300)
  endforeach()
endfunction()
