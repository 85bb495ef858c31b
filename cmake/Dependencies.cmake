# Outside packages, all from Debian.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(tinyxml2 REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)

if(PT_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(PT_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
