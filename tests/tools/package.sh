#!/bin/sh
# The Debian package: made by cpack from the build folder, its control data and contents checked,
# then unpacked into a scratch root, where saklamo-init prepares a data folder as a counter PC's
# administrator would and saklamo-backup backs it up, both finding their program folder there.
# Usage: package.sh BUILD_FOLDER
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/pkg/saklamo_*.deb)

# Control data: name, version, the runtime packages, the maintainer scripts.
[ "$(dpkg-deb -f "$deb" Package)" = saklamo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^project(Emanet VERSION \([0-9.]*\).*/\1/p' "$EMANET_SOURCE_DIR/CMakeLists.txt")" ] ||
    fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libfbclient2 firebird3.0-server-core firebird3.0-utils libqt6widgets6 libqt6printsupport6 \
    libqt6svg6 libqt6multimedia6 qt6-qpa-plugins qt6-translations-l10n libzint fonts-dejavu-core \
    gstreamer1.0-plugins-good; do
    echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "$script missing or not executable"
    sh -n "$scratch/control/$script" || fail "$script"
done
grep -q 'dpkg-statoverride --update --add root saklamo 2775 "$folder"' "$scratch/control/postinst" ||
    fail "postinst does not make the folders writable for the group"
grep -q 'systemd-tmpfiles --create /usr/lib/tmpfiles.d/saklamo.conf' "$scratch/control/postinst" ||
    fail "postinst does not make the engine's lock folder"

# Contents: programs, templates, the writable folders, links, menu entry and icon.
dpkg-deb -c "$deb" >"$scratch/contents"
for entry in '-rwxr-xr-x .* ./opt/saklamo/saklamo$' '-rwxr-xr-x .* ./opt/saklamo/saklamo-init$' \
    '-rwxr-xr-x .* ./opt/saklamo/saklamo-backup$' ' ./opt/saklamo/Rapor/Barkod.fr3$' \
    ' ./opt/saklamo/Rapor/Barkod2.fr3$' ' ./opt/saklamo/Rapor/Fis.fr3$' ' ./opt/saklamo/Rapor/Rapor.fr3$' \
    '^d.* ./opt/saklamo/Ayarlar/$' '^d.* ./opt/saklamo/Resimler/$' \
    ' ./usr/bin/saklamo -> /opt/saklamo/saklamo$' ' ./usr/bin/saklamo-init -> /opt/saklamo/saklamo-init$' \
    ' ./usr/bin/saklamo-backup -> /opt/saklamo/saklamo-backup$' ' ./usr/share/applications/saklamo.desktop$' \
    ' ./usr/share/icons/hicolor/scalable/apps/saklamo.svg$' ' ./usr/lib/tmpfiles.d/saklamo.conf$'; do
    grep -q -- "$entry" "$scratch/contents" || { cat "$scratch/contents" >&2; fail "no entry $entry"; }
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/saklamo.desktop
grep -qx 'Exec=/opt/saklamo/saklamo' "$desktop" || fail "desktop entry Exec"
grep -qx 'Icon=saklamo' "$desktop" || fail "desktop entry Icon"
desktop-file-validate "$desktop" || fail "desktop entry"
# The engine's lock folder: root's and the group saklamo's, which its lock files inherit; not
# writable by others, not sticky.
grep -qx 'd /run/saklamo 2770 root saklamo -' "$root/usr/lib/tmpfiles.d/saklamo.conf" ||
    fail "lock folder entry"

# The unpacked programs write Ayarlar/Db_Ayar.ini beside themselves and read it back.
program=$root/opt/saklamo
"$program/saklamo-init" --data "$scratch/veri" --company MERKEZ --admin ADMIN 1234 >"$scratch/init.log" 2>&1 ||
    { cat "$scratch/init.log" >&2; fail "saklamo-init from the package"; }
[ -f "$scratch/veri/FIRMA.FDB" ] || fail "no catalogue"
grep -q "Veri Tabani Yol=$scratch/veri" "$program/Ayarlar/Db_Ayar.ini" || fail "Db_Ayar.ini not in the program folder"
"$program/saklamo-backup" --to "$scratch/yedek" >"$scratch/backup.log" 2>&1 ||
    { cat "$scratch/backup.log" >&2; fail "saklamo-backup from the package"; }
grep -q '(firma MERKEZ): tamam' "$scratch/backup.log" || fail "backup of the company"
echo "package ok: $(basename "$deb")"
