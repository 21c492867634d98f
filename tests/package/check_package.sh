#!/usr/bin/env bash
# Builds the Debian package of a build folder with cpack and checks it: the
# files it holds and their permissions, the desktop entry, the AppStream
# metainfo, the icons, the manual pages and the changelog, and the programs
# it installs, run from the unpacked package.
#   check_package.sh CPACK SOURCE_DIR BUILD_DIR WORK_DIR
# The package is left in WORK_DIR/deb for lint_package.sh.
set -euo pipefail

cpack=$1
source_dir=$2
build_dir=$3
work=$4
id=io.github.quillane.Quillane

fail() {
    echo "package: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/deb/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
deb=${debs[0]}
echo "built $deb"

# The files: exactly these, owned by root, 0755 for the programs, 0644 else.
expected=(
    usr/bin/quillane
    usr/bin/quillane-cli
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man1/quillane.1.gz
    usr/share/man/man1/quillane-cli.1.gz
    usr/share/doc/quillane/copyright
    usr/share/doc/quillane/changelog.Debian.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for language in "$source_dir"/resources/languages/*.lng; do
    expected+=("usr/share/quillane/Language/Quillane/${language##*/}")
done
dpkg-deb --contents "$deb" >"$work/contents"
diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
    <(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort) ||
    fail "the package holds other files than expected (< expected, > in the package)"
awk '$2 != "root/root" ||
     ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
     ($1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x") ||
     ($1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--") { print; bad = 1 }
     END { exit bad }' "$work/contents" || fail "wrong owner or permissions above"

root=$work/root
dpkg-deb --extract "$deb" "$root"
version=$(dpkg-deb --field "$deb" Version)
upstream_version=${version%-*}
# The libraries dpkg-shlibdeps finds, and Qt's SVG plugins, which draw the icons.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libqt6svg6; do
    [[ $depends =~ (^|, )$package([ ,]|$) ]] || fail "Depends lacks $package: $depends"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop"
grep -qx 'Exec=quillane %f' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not start quillane"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate-tree --no-net "$root"
grep -q "<release version=\"$upstream_version\" date=\"[0-9-]*\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo holds no release $upstream_version"

for size in 16 32 48 64 128 256; do
    file --brief "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "^PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is no PNG of that size"
done

for page in "$root"/usr/share/man/man1/*.1.gz; do
    gzip --test "$page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "${page##*/}: $warnings"
done

changelog_version=$(zcat "$root/usr/share/doc/quillane/changelog.Debian.gz" | dpkg-parsechangelog --file - --show-field Version)
[ "$changelog_version" = "$version" ] || fail "the changelog is of version $changelog_version, the package $version"

# The programs as installed: --version and --help on standard output with
# status 0, an unknown option the usage on standard error with status 2.
# STDOUT and STDERR are glob patterns of the whole output.
expect_run() { # STATUS STDOUT STDERR PROGRAM ARGS...
    local status=$1 out_pattern=$2 err_pattern=$3 actual=0 out err
    shift 3
    "$@" >"$work/out" 2>"$work/err" || actual=$?
    out=$(cat "$work/out"; echo .) && out=${out%.}
    err=$(cat "$work/err"; echo .) && err=${err%.}
    [ "$actual" -eq "$status" ] || fail "$* ended with status $actual, not $status: $err"
    # shellcheck disable=SC2053 # the right side is a pattern
    [[ $out == $out_pattern ]] || fail "$*: unexpected standard output: $out"
    # shellcheck disable=SC2053
    [[ $err == $err_pattern ]] || fail "$*: unexpected standard error: $err"
}
nl=$'\n'
for program in quillane quillane-cli; do
    binary=$root/usr/bin/$program
    expect_run 0 "$program $upstream_version$nl" "" "$binary" --version
    expect_run 0 "Usage: $program *" "" "$binary" --help
    # The window's program needs a platform for QApplication, which reads the
    # command line with Qt's options taken out; Qt may say something first.
    expect_run 2 "" "*$program: Unknown option 'no-such-option'.${nl}Usage: $program *" \
        env QT_QPA_PLATFORM=offscreen "$binary" --no-such-option
done
expect_run 2 "" "quillane-cli: $work/missing.dat: no such file$nl" "$root/usr/bin/quillane-cli" list "$work/missing.dat"
echo "package: all checks passed"
