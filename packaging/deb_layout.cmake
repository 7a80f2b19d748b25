# Run by CPack on the staged files of the Debian package, before it packs them. Debian keeps
# games in /usr/games (its policy, section 11.11), where `cmake --install` uses bin/. Only
# the binary moves: /usr/games is on every user's PATH there, so the desktop entry's plain
# "zarubatosu" still finds it. Stripping is finished as dh_strip does it: the compiler's
# .comment and .note sections serve no one in a package.
file(GLOB staged_bins "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/zarubatosu"
     "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/zarubatosu")
foreach(binary ${staged_bins})
  get_filename_component(bin_dir "${binary}" DIRECTORY)
  get_filename_component(usr_dir "${bin_dir}" DIRECTORY)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${binary}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(MAKE_DIRECTORY "${usr_dir}/games")
  file(RENAME "${binary}" "${usr_dir}/games/zarubatosu")
  file(GLOB left_in_bin "${bin_dir}/*")
  if(NOT left_in_bin)
    file(REMOVE_RECURSE "${bin_dir}")
  endif()
endforeach()
if(NOT staged_bins)
  message(FATAL_ERROR "deb_layout: no staged usr/bin/zarubatosu under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
