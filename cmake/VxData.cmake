# The shipped data copied into the build tree's share/vexaquz on every build, so the programs
# run from the build exactly as from an install (they never read the source folder).
set(VX_SHIPPED_DATA_DIRS lang Config api audio puzzles server)
set(VX_DATA_COPY_COMMANDS)
foreach(dir IN LISTS VX_SHIPPED_DATA_DIRS)
  list(APPEND VX_DATA_COPY_COMMANDS
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${VX_DATA_DIR}/${dir}" "${VX_BUILD_SHARE_DIR}/${dir}")
endforeach()
add_custom_target(vexaquz-data ALL ${VX_DATA_COPY_COMMANDS}
  COMMENT "Copying the shipped data into ${VX_BUILD_SHARE_DIR}"
  VERBATIM)
