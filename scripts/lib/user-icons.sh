# The application's icons in the user's hicolor theme ($XDG_DATA_HOME/icons/hicolor), under the
# name its desktop entry and windows use, as an installed copy has them in <prefix>/share/icons.
# shellcheck shell=bash

# ds_install_user_icons ROOT: copies only what differs, so a second run writes nothing.
ds_install_user_icons() {
  local root=$1 id dir size file
  id=$(jq -r .identifier "$root/config/app.json")
  dir="${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor"
  for pair in 32x32:32x32.png 128x128:128x128.png 256x256:128x128@2x.png scalable:zuvo.svg; do
    size=${pair%%:*} file=${pair#*:}
    mkdir -p "$dir/$size/apps"
    cmp -s "$root/icons/$file" "$dir/$size/apps/$id.${file##*.}" || cp "$root/icons/$file" "$dir/$size/apps/$id.${file##*.}"
  done
}
