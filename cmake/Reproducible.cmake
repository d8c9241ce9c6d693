# Makes a Windows executable the same bytes whatever folder and time it is
# built in, and moves its debug information to a file beside it
# (NAME.exe.debug, found again through the exe's .gnu_debuglink section).
# Use: velmora_reproducible(TARGET), after the target and its libraries exist.

# Source paths become relative to the source folder (./src/Unit1.cpp), and
# the compiler's working folder, the build folder, becomes that folder too
# (.), so that a debugger run from the sources finds every file. GCC tries
# the last map first: the build folder's wins when it lies inside the sources.
set(_velmora_prefix_maps
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
  -fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)

# The compile options go to the target and to every library target it links,
# since their objects (and, with LTO, their code) end up in the one exe.
function(_velmora_reproducible_compile target)
  get_property(done TARGET ${target} PROPERTY _VELMORA_REPRODUCIBLE)
  if(done)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY _VELMORA_REPRODUCIBLE ON)
  target_compile_options(${target} PRIVATE -g -Werror=date-time ${_velmora_prefix_maps})
  get_property(libs TARGET ${target} PROPERTY LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      get_property(type TARGET ${lib} PROPERTY TYPE)
      if(type MATCHES "LIBRARY$" AND NOT type STREQUAL "INTERFACE_LIBRARY")
        _velmora_reproducible_compile(${lib})
      endif()
    endif()
  endforeach()
endfunction()

function(velmora_reproducible target)
  _velmora_reproducible_compile(${target})
  # No link time stamp (the PE header's TimeDateStamp, and the checksum made
  # from it). The prefix maps again for the link-time compile of LTO.
  target_link_options(${target} PRIVATE -g -Wl,--no-insert-timestamp ${_velmora_prefix_maps})
  # The debug sections go to their own file; the exe keeps a link to it
  # holding its name and CRC. Both steps run from the exe's folder so that
  # the link names the file alone, never a path. objcopy writes a PE file
  # anew and stamps it with the current time unless SOURCE_DATE_EPOCH says
  # otherwise: 0 keeps the stamp the linker left.
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "no objcopy for the target was found: the debug file cannot be made")
  endif()
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Debug information of ${target} to $<TARGET_FILE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
