# Shared build rules: one call per platform library, one per test folder.

include(GNUInstallDirs)

# Installed headers of every library go to one folder, so that a consumer
# needs a single include path.
set(ORX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ORXCfgExpressions)

# orx_library_package(<target> <headers folder>)
# Makes the shared library <target> part of the package ORXCfgExpressions:
# versioned SONAME, C++17 for its users, the headers of <headers folder> as
# its public headers, installed with its export set, and the alias
# ORXCfgExpressions::<target> for projects that add this one as a subfolder.
function(orx_library_package target headers_dir)
  file(GLOB headers CONFIGURE_DEPENDS ${headers_dir}/*.h)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${headers_dir} FILES ${headers})
  target_compile_features(${target} PUBLIC cxx_std_17)
  # Calls between functions of one library bind inside it (no PLT, and the
  # compiler may inline them): nothing interposes the package's own symbols.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${ORX_SOVERSION}
    INSTALL_RPATH "$ORIGIN")
  add_library(ORXCfgExpressions::${target} ALIAS ${target})
  install(TARGETS ${target} EXPORT ORXCfgExpressionsTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${ORX_INSTALL_INCLUDEDIR})
endfunction()

# orx_platform_library(<Name> [DEPENDS <lib>...] [PRIVATE_DEPENDS <lib>...])
# Builds platform/<Name>/src/*.cpp into the shared library <Name>; its
# public headers are platform/<Name>/include.
function(orx_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  orx_library_package(${name} ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  if(ARG_PRIVATE_DEPENDS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()

# orx_test_folder(<target> LIBS <lib>...)
# Every *.cpp of the calling folder becomes one GoogleTest executable.
function(orx_test_folder target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ORX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# Adds every immediate subfolder of the calling folder that has a CMakeLists.txt.
function(orx_add_present_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
