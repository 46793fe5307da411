# cmake --install: the application in a folder of its own (<prefix>/lib/zuvo), so that an update
# replaces one folder and nothing else; a link on the PATH, the launcher entry and the icons where
# desktops look for them.
if(NOT TARGET zuvo)
  return()
endif()
# The configuration as this build compiled it in (placeholders filled).
file(READ ${CMAKE_BINARY_DIR}/generated/app.json _zuvo_app_json)
string(JSON ZUVO_APP_ID GET "${_zuvo_app_json}" identifier)
string(JSON ZUVO_PRODUCT_NAME GET "${_zuvo_app_json}" productName)
string(JSON ZUVO_PRODUCT_VERSION GET "${_zuvo_app_json}" version)
string(JSON ZUVO_DESCRIPTION GET "${_zuvo_app_json}" package description)
set(ZUVO_SCHEME_TYPES "")
string(JSON _count ERROR_VARIABLE _no_schemes LENGTH "${_zuvo_app_json}" plugins deep-link desktop schemes)
if(NOT _no_schemes AND _count GREATER 0)
  math(EXPR _last "${_count} - 1")
  foreach(i RANGE ${_last})
    string(JSON _scheme GET "${_zuvo_app_json}" plugins deep-link desktop schemes ${i})
    string(APPEND ZUVO_SCHEME_TYPES "x-scheme-handler/${_scheme};")
  endforeach()
endif()
set(ZUVO_BUNDLE_DIR lib/zuvo)

# The render worker sits beside the app, where the app looks for it.
install(TARGETS zuvo zuvo-render-worker RUNTIME DESTINATION ${ZUVO_BUNDLE_DIR})
foreach(pair "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
  list(GET pair 0 file)
  list(GET pair 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${file} DESTINATION share/icons/hicolor/${size}/apps RENAME ${ZUVO_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/icons/zuvo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${ZUVO_APP_ID}.svg)

# The prefix is the one given at install time (cmake --install --prefix), so these are written then.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(WRITE \"\${root}/${ZUVO_BUNDLE_DIR}/zuvo-bundle.json\"
       \"{\\\"kind\\\": \\\"zuvo-bundle\\\", \\\"identifier\\\": \\\"${ZUVO_APP_ID}\\\", \\\"version\\\": \\\"${ZUVO_PRODUCT_VERSION}\\\", \\\"executable\\\": \\\"zuvo\\\"}\\n\")
  file(MAKE_DIRECTORY \"\${root}/bin\")
  file(CREATE_LINK ../${ZUVO_BUNDLE_DIR}/zuvo \"\${root}/bin/zuvo\" SYMBOLIC)
  message(STATUS \"Installing: \${root}/bin/zuvo -> ../${ZUVO_BUNDLE_DIR}/zuvo\")
  file(MAKE_DIRECTORY \"\${root}/share/applications\")
  file(WRITE \"\${root}/share/applications/${ZUVO_APP_ID}.desktop\" \"[Desktop Entry]
Type=Application
Version=1.5
Name=${ZUVO_PRODUCT_NAME}
Comment=${ZUVO_DESCRIPTION}
Exec=\\\"\${CMAKE_INSTALL_PREFIX}/bin/zuvo\\\" -- %u
Icon=${ZUVO_APP_ID}
Terminal=false
Categories=Office;
StartupWMClass=${ZUVO_PRODUCT_NAME}
StartupNotify=true
MimeType=${ZUVO_SCHEME_TYPES}
\")
  message(STATUS \"Installing: \${root}/share/applications/${ZUVO_APP_ID}.desktop\")
")
