# The package ORXCfgExpressions: the export set of every library made with
# orx_library_package, its config file and its version file, so that
#   find_package(ORXCfgExpressions)
#   target_link_libraries(app ORXCfgExpressions::ORXCfgExpressions)
# is all a consumer needs.
include(CMakePackageConfigHelpers)

set(ORX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ORXCfgExpressions)
install(EXPORT ORXCfgExpressionsTargets
  NAMESPACE ORXCfgExpressions::
  DESTINATION ${ORX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ORXCfgExpressionsConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ORXCfgExpressionsConfig.cmake
  INSTALL_DESTINATION ${ORX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ORXCfgExpressionsConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/ORXCfgExpressionsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/ORXCfgExpressionsConfigVersion.cmake
  DESTINATION ${ORX_INSTALL_CMAKEDIR})
