# Outside packages, all from Debian.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)

# nglib, Netgen's mesh library (libnglib-dev). Its CMake package names the netgen program as well,
# which comes only with Tk, Python and Open MPI, so the package is unusable without it: the library
# and its header are found where the package installs them.
find_path(NGLIB_INCLUDE_DIR nglib.h PATH_SUFFIXES netgen REQUIRED)
find_library(NGLIB_LIBRARY nglib PATH_SUFFIXES netgen REQUIRED)
add_library(Nglib::nglib SHARED IMPORTED)
set_target_properties(Nglib::nglib PROPERTIES IMPORTED_LOCATION ${NGLIB_LIBRARY}
                                              INTERFACE_INCLUDE_DIRECTORIES ${NGLIB_INCLUDE_DIR})

if(PT_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(PT_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
