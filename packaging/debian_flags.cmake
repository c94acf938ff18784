# Debian's build flags, as dpkg-buildflags gives them with every hardening feature on:
# the stack protector, fortified C library calls, format checks, and relocations made
# read-only and bound at load. Every program is built with them, so the programs the
# tests run are those the package holds. The optimisation and debug flags stay the build
# type's (Release: -O3, no -g); a sanitizer build leaves them all out (fortified calls
# and AddressSanitizer get in each other's way).
option(KESTRO_DEBIAN_FLAGS "Build with Debian's hardening flags from dpkg-buildflags" ON)
find_program(KESTRO_DPKG_BUILDFLAGS dpkg-buildflags)
set(KESTRO_DEBIAN_FLAGS_USED OFF)
if(KESTRO_DEBIAN_FLAGS AND KESTRO_DPKG_BUILDFLAGS AND NOT KESTRO_SANITIZE)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KESTRO_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g[0-9]*$|^-O")
    set(KESTRO_DEBIAN_${kind} ${flags})
  endforeach()
  # Into CMAKE_CXX_FLAGS, not the compile options alone: the link step, where link-time
  # optimisation makes the code, must see the stack protector too.
  list(JOIN KESTRO_DEBIAN_CPPFLAGS " " cppflags)
  list(JOIN KESTRO_DEBIAN_CXXFLAGS " " cxxflags)
  string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
  add_link_options(${KESTRO_DEBIAN_LDFLAGS})
  set(KESTRO_DEBIAN_FLAGS_USED ON)
  message(STATUS "Debian build flags: ${KESTRO_DEBIAN_CPPFLAGS} ${KESTRO_DEBIAN_CXXFLAGS} ${KESTRO_DEBIAN_LDFLAGS}")
endif()
