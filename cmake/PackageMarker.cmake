# Run by CPack on the staged files before it packs them: the packaged bundle marker says the
# package manager keeps this installation (see src/platform/bundle_marker.hpp).
file(GLOB_RECURSE _markers "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/zuvo-bundle.json")
if(NOT _markers)
  message(FATAL_ERROR "no bundle marker among the staged files in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(_marker ${_markers})
  file(READ "${_marker}" _json)
  string(JSON _json SET "${_json}" managedBy "\"package-manager\"")
  file(WRITE "${_marker}" "${_json}\n")
endforeach()
