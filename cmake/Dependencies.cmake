# What the libraries link against. scripts/packages.txt names the Debian packages.

find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED
             COMPONENTS date_time filesystem iostreams serialization thread wave)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(GLEW REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ColladaDom REQUIRED IMPORTED_TARGET collada-dom-141)
