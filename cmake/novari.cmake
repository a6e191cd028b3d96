# Shared build settings of the project's own targets.

set(NOVARI_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers)

add_library(novari_flags INTERFACE)
target_compile_options(novari_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:${NOVARI_WARNINGS} -fno-exceptions -fno-rtti>)
# Host, tools, tests and benchmarks see the whole tree.
add_library(novari_options INTERFACE)
target_link_libraries(novari_options INTERFACE novari_flags)
target_include_directories(novari_options INTERFACE ${PROJECT_SOURCE_DIR})

if(NOVARI_SANITIZE)
  set(NOVARI_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${NOVARI_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# novari_program(NAME BACKEND headless|sdl SOURCES ...): an executable of the
# system linked with exactly one host backend. The extra libraries come
# first: the tools library pulls in system code, which needs the host after
# it on the link line.
function(novari_program name)
  cmake_parse_arguments(ARG "" "BACKEND" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} novari_system novari_host_${ARG_BACKEND})
endfunction()

# The seam as a compiler rule for the system's folders: their include path
# is a directory that holds the subsystem folders and host/host.h, nothing
# else of host/ (the backends' private headers are not reachable), and the
# libraries' include paths are not on it; cmake/seam/system_rules.h, forced
# into every source, poisons the C library calls that belong to the host
# and a name of each backend library's headers.
set(NOVARI_SEAM_INCLUDE ${PROJECT_BINARY_DIR}/seam_include)
set(NOVARI_SEAM_RULES ${PROJECT_SOURCE_DIR}/cmake/seam/system_rules.h)
function(novari_seam_include_dir)
  file(MAKE_DIRECTORY ${NOVARI_SEAM_INCLUDE}/host)
  foreach(subsystem ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${subsystem} ${NOVARI_SEAM_INCLUDE}/${subsystem} SYMBOLIC)
  endforeach()
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/host/host.h ${NOVARI_SEAM_INCLUDE}/host/host.h SYMBOLIC)
endfunction()
