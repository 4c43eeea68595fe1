# The installed package that find_package(Kestrane) finds.

include(CMakePackageConfigHelpers)

set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrane)
write_basic_package_version_file(KestraneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT KestraneTargets NAMESPACE Kestrane:: DESTINATION ${destination})
install(FILES cmake/KestraneConfig.cmake ${PROJECT_BINARY_DIR}/KestraneConfigVersion.cmake
        DESTINATION ${destination})
