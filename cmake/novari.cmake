# Shared build settings of the project's own targets.

set(NOVARI_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers)

add_library(novari_options INTERFACE)
target_compile_options(novari_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:${NOVARI_WARNINGS} -fno-exceptions -fno-rtti>)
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
