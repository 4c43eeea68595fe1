include(CMakeFindDependencyMacro)

find_dependency(Threads)
find_dependency(Boost 1.74 COMPONENTS date_time filesystem thread)
find_dependency(Eigen3 3.4 NO_MODULE)
find_dependency(OpenGL COMPONENTS OpenGL)
find_dependency(GLEW)

include(${CMAKE_CURRENT_LIST_DIR}/KestraneTargets.cmake)
