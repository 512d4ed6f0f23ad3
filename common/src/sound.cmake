# The sound player needs ALSA.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(term_common PUBLIC PkgConfig::ALSA)
