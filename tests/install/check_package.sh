#!/usr/bin/env bash
# Builds the Debian package from the build tree it runs in and checks it as apt and lintian see
# it: its control data (Depends found by dpkg-shlibdeps, no maintainer script), every file in
# its system folder and nothing else (no cache of the desktop's databases), the program runs
# from it, and lintian finds no error and no warning.
#
#   check_package.sh CPACK BUILD_DIR SCRATCH_DIR MAINTAINER SECTION HOMEPAGE
#
# Exits 77 (skipped) only when a Debian tool it needs is missing (scripts/deps.sh installs them).
set -euo pipefail
cpack=$1 build=$2 scratch=$3 maintainer=$4 section=$5 homepage=$6
id=example.quennard_orbelline.Orbelline

for tool in dpkg-deb dpkg-shlibdeps file lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/deps.sh installs it)"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
fi
debs=("$scratch"/orbelline_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single orbelline_*.deb: ${debs[*]}"
fi
deb=${debs[0]}
echo "== $deb"

# --- Control data --------------------------------------------------------------------------
dpkg-deb -I "$deb" | tee "$scratch/info.txt"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orbelline ] || fail "Package is '$(field Package)'"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)', not '$maintainer'"
[ "$(field Section)" = "$section" ] || fail "Section is '$(field Section)', not '$section'"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)', not '$homepage'"
# The libraries the program links to, named by dpkg-shlibdeps with their packages' versions.
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 \
               libjpeg62-turbo zlib1g libc6 libstdc++6; do
  [[ ", $depends," == *", $package "* ]] || fail "Depends lacks $package: $depends"
done
# No maintainer script: the triggers of shared-mime-info, desktop-file-utils, hicolor-icon-theme
# and man-db rebuild their caches from the installed files.
mkdir "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
for script in preinst postinst prerm postrm config triggers; do
  [ ! -e "$scratch/control/$script" ] || fail "the package has a $script script"
done

# --- Contents ------------------------------------------------------------------------------
dpkg-deb -c "$deb" | tee "$scratch/contents.txt"
expected=(
  ./usr/bin/orbelline
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/mime/packages/$id.xml"
  ./usr/share/man/man1/orbelline.1.gz
  ./usr/share/doc/orbelline/copyright
  ./usr/share/doc/orbelline/changelog.gz
)
for side in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${side}x${side}/apps/$id.png")
done
# Files (not folders) as "mode path", every one owned by root.
awk '$1 !~ /^d/ { print $1, $6 }' "$scratch/contents.txt" >"$scratch/files.txt"
awk '$2 != "root/root" { bad = 1; print "not root/root:", $0 } END { exit bad }' \
  "$scratch/contents.txt" || fail "files not owned by root"
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected.txt"
cut -d" " -f2 "$scratch/files.txt" | sort | diff -u "$scratch/expected.txt" - \
  || fail "the package's files differ from the expected ones (- missing, + unexpected)"
# No cache of the desktop's databases, by name wherever it is (the list above already allows
# none: this says why, should someone add one to it).
if grep -E '/(mime\.cache|globs2?|magic|treemagic|aliases|subclasses|types|generic-icons|icons|XMLnamespaces|version|mimeinfo\.cache|icon-theme\.cache)$' \
     "$scratch/files.txt" \
   || grep -E ' \./usr/share/mime/[^/]+/' "$scratch/files.txt" | grep -v ' \./usr/share/mime/packages/'
then
  fail "the package ships a cache file (the triggers on the system build those)"
fi
grep -qx -- '-rwxr-xr-x ./usr/bin/orbelline' "$scratch/files.txt" || fail "the program is not 0755"
if grep -v -e '^-rw-r--r-- ' -e '^-rwxr-xr-x ./usr/bin/orbelline$' "$scratch/files.txt"; then
  fail "the files above are not 0644"
fi

# --- The program, as packed (stripped), runs ----------------------------------------------
dpkg-deb -x "$deb" "$scratch/root"
file "$scratch/root/usr/bin/orbelline" | tee "$scratch/file.txt"
grep -q ', stripped' "$scratch/file.txt" || fail "the program is not stripped"
version=$(QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/orbelline" --version)
echo "$version"
[[ "$version" == *" $(field Version)" ]] || fail "--version says '$version', the package $(field Version)"

# --- lintian -------------------------------------------------------------------------------
# No error and no warning, and no override: the package carries no overrides file. The
# informational tags are shown, not held against it.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
  | tee "$scratch/lintian.txt" || fail "lintian found errors or warnings (above)"
echo "OK: $(basename "$deb")"
