# vx_hot_code(target): code the tests drive hard (move generation, search, rasteriser).
# Optimised in every build: -O3 in release builds, -O1 in debug and sanitizer builds (whose
# default is -O0 so that the whole tree compiles quickly).
function(vx_hot_code target)
  target_compile_options(${target} PRIVATE
    $<$<CONFIG:Release,RelWithDebInfo>:-O3>
    $<$<CONFIG:Debug>:-O1>)
endfunction()
