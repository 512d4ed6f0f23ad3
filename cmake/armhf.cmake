# The board's architecture: 32-bit ARM, hard float, Debian's cross compiler.
# Every library, header and package file of the target comes from the side
# sysroot that scripts/build-armhf.sh unpacks (none from the host's dpkg);
# the C and C++ libraries are the cross compiler's own.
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
# rcc) are the host's.
set(CMAKE_FIND_ROOT_PATH "${TERM_ARMHF_SYSROOT}")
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

# Headers without a -I of their own (<openssl/opensslconf.h> sits in the
# multiarch folder) are found where the board's compiler would look.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES
  "${TERM_ARMHF_SYSROOT}/usr/include/arm-linux-gnueabihf;${TERM_ARMHF_SYSROOT}/usr/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES}")

# pkg-config reads the sysroot's package files only, their paths inside it.
set(ENV{PKG_CONFIG_LIBDIR}
  "${TERM_ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf/pkgconfig:${TERM_ARMHF_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TERM_ARMHF_SYSROOT}")
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1)
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_LIBS} 1)
