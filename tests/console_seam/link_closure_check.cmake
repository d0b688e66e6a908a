# Run by ctest: FOUND is what a target links of Qt apart from its window-system targets (must
# be nothing); CONTROL, given for a target that reaches a window system, what it links of Qt
# through them too (must be something, so that the walk is known to see Qt where it is).
if(NOT FOUND STREQUAL "")
  message(FATAL_ERROR "${TARGET} links Qt beside its window-system targets: ${FOUND}")
endif()
if(DEFINED CONTROL AND CONTROL STREQUAL "")
  message(FATAL_ERROR "the walk found no Qt behind ${TARGET} at all, though it has a window")
endif()
message(STATUS "${TARGET} links no Qt beside its window-system targets (through them: ${CONTROL})")
