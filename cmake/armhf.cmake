# The board's architecture: 32-bit ARM, hard float, Debian's cross compiler.
# Libraries come from the armhf packages installed beside the amd64 ones
# (/usr/lib/arm-linux-gnueabihf) and from the side sysroot that
# scripts/build-armhf.sh unpacks for those that cannot be co-installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

if(NOT TERM_ARMHF_SYSROOT)
  set(TERM_ARMHF_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-armhf/sysroot")
endif()
get_filename_component(TERM_ARMHF_SYSROOT "${TERM_ARMHF_SYSROOT}" ABSOLUTE)
set(TERM_ARMHF_SYSROOT "${TERM_ARMHF_SYSROOT}" CACHE PATH "Side sysroot of the armhf packages")
# The try_compile projects see the same paths.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TERM_ARMHF_SYSROOT)

# Libraries, headers and package files of the target only; programs (moc, uic,
# rcc) are the host's. The sysroot comes first, so a library it holds (OpenCV's)
# is taken from there whole, never half from each place.
set(CMAKE_FIND_ROOT_PATH "${TERM_ARMHF_SYSROOT}" /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The sysroot's libraries pull further ones from there, at link and at run time
# (an RPATH, unlike a RUNPATH, also serves the libraries' own dependencies).
set(_armhf_link "-Wl,--disable-new-dtags")
foreach(d usr/lib/arm-linux-gnueabihf lib/arm-linux-gnueabihf usr/lib)
  string(APPEND _armhf_link " -Wl,-rpath-link,${TERM_ARMHF_SYSROOT}/${d} -Wl,-rpath,${TERM_ARMHF_SYSROOT}/${d}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_armhf_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_armhf_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_armhf_link}")

# pkg-config reads the target's package files only; libnfc's comes from the
# sysroot, rewritten by scripts/build-armhf.sh.
set(ENV{PKG_CONFIG_LIBDIR}
  "${TERM_ARMHF_SYSROOT}/pkgconfig:/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
