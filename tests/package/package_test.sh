#!/usr/bin/env bash
# The Debian package on this machine, as root (CI runs it on a fresh one): builds
# it with scripts/package, checks it with lintian, installs it with dpkg -i, runs
# the installed program, finds its manual page and its bash completion, installs a
# rebuild with the next Debian revision over it, then purges it and finds none of
# its files left, while a user's flash store stays as it was. A failure part-way
# purges what the test installed. It refuses to run where tabrix is installed
# already, or where a file of the package lies that no package owns.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "the test installs a package: run it as root"
packages=(tabrix tabrix-dbgsym)
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] ||
    fail "$p is on this machine already ($status); the test installs and purges its own"
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-package.XXXXXX")
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    echo "package test: purging what it installed" >&2
    dpkg --purge "${packages[@]}" >/dev/null || true
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT

# Builds the packages with Debian revision $1 into debs[] (the program's first).
build_packages() {
  scripts/package --revision "$1" >"$TMP/package.log" 2>&1 || {
    cat "$TMP/package.log" >&2
    fail "scripts/package --revision $1"
  }
  mapfile -t debs < <(grep '\.deb$' "$TMP/package.log")
  [ ${#debs[@]} -eq 2 ] && [[ ${debs[0]} == */tabrix_*-"$1"_*.deb ]] && [[ ${debs[1]} == */tabrix-dbgsym_*.deb ]] ||
    fail "scripts/package named no packages of revision $1: ${debs[*]}"
}
# The installed program's build ID has its debug symbols installed, and every
# installed file has the contents the packages gave it.
check_installed() {
  local id
  id=$(readelf -n /usr/bin/tabrix | sed -n 's/^ *Build ID: *//p')
  [ -f "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no debug symbols for the build ID $id"
  dpkg --verify "${packages[@]}" || fail "installed files differ from the packages'"
}

build_packages 1
lintian --fail-on warning "${debs[@]}" || fail "lintian reports the packages"

# What the packages hold that is already here may only be directories others share.
declare -A before=()
for deb in "${debs[@]}"; do
  while read -r path; do
    path=/${path#./}
    path=${path%/}
    [ -n "$path" ] || continue
    if [ -e "$path" ] || [ -L "$path" ]; then
      [ -d "$path" ] && [ ! -L "$path" ] || fail "$path is on this machine already, not from a package"
      before[$path]=1
    fi
  done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
done

installed=1
dpkg -i "${debs[@]}" >/dev/null || fail "dpkg -i ${debs[*]}"
version=$(dpkg-query -W -f='${Version}' tabrix)
[ "$version" = "$(dpkg-deb -f "${debs[0]}" Version)" ] || fail "installed $version, not the package's version"
check_installed

# The installed program, found on the PATH, is the package's version and works.
[ "$(command -v tabrix)" = /usr/bin/tabrix ] || fail "tabrix on the PATH is $(command -v tabrix), not /usr/bin/tabrix"
[ "$(tabrix --version)" = "tabrix ${version%-*}" ] || fail "tabrix --version says '$(tabrix --version)' in package $version"
# A table: a System Information structure of the SMBIOS 2.4 layout (handle 0100h)
# and the end of table (handle FEFFh).
{
  printf '\x01\x1b\x00\x01\x01\x02\x03\x04'                                  # strings 1-4
  printf '\x44\x45\x4c\x4c\x54\x00\x10\x80\x80\x35\xb1\xc0\x4f\x50\x32\x53' # UUID
  printf '\x06\x05\x06'                          # wake-up type, SKU and family strings
  printf 'Tabrix Labs\x00Package Board\x001.0\x00PKG-0001-X\x00SKU-9\x00Lab\x00\x00'
  printf '\x7f\x04\xff\xfe\x00\x00'
} >"$TMP/table.bin"
# The import reports itself on the first line, the value follows.
out=$(tabrix --flash "$TMP/flash.smbios" --import "$TMP/table.bin" --get system-serial-number) ||
  fail "the installed tabrix could not import a table and read it"
[ "$(tail -n 1 <<<"$out")" = PKG-0001-X ] || fail "the installed tabrix read the serial number: $out"

[ "$(man -w tabrix)" = /usr/share/man/man1/tabrix.1.gz ] || fail "man -w tabrix: $(man -w tabrix 2>&1)"
zcat /usr/share/man/man1/tabrix.1.gz | grep -q "^\.TH TABRIX 1 .*\"tabrix ${version%-*}\"" ||
  fail "the manual page does not carry version ${version%-*}"
completion=/usr/share/bash-completion/completions/tabrix
[ -f "$completion" ] || fail "no bash completion at $completion"
words=$(bash -c 'source "$1"; COMP_WORDS=(tabrix --get system-s); COMP_CWORD=2; _tabrix; printf "%s\n" "${COMPREPLY[@]}"' \
  _ "$completion")
grep -qx system-serial-number <<<"$words" || fail "the installed completion does not complete --get: $words"

# A user's default store, made by the installed program, outlives the upgrade and the purge.
home=$TMP/home
env -u TABRIX_FLASH -u XDG_DATA_HOME HOME="$home" tabrix --import "$TMP/table.bin" >/dev/null ||
  fail "the installed tabrix could not make a default store"
store=$home/.local/share/tabrix
[ -f "$store/flash.smbios" ] || fail "no default store in $store"
(cd "$store" && find . -type f -exec md5sum {} +) >"$TMP/store.md5"

# An upgrade in place: the next revision installed over this one.
build_packages 2
dpkg -i "${debs[@]}" >/dev/null || fail "dpkg -i ${debs[*]} over $version"
upgraded=$(dpkg-query -W -f='${Version}' tabrix)
[ "$upgraded" = "$(dpkg-deb -f "${debs[0]}" Version)" ] && dpkg --compare-versions "$upgraded" gt "$version" ||
  fail "after the upgrade from $version the installed version is $upgraded"
check_installed
[ "$(tabrix --flash "$TMP/flash.smbios" --get system-serial-number)" = PKG-0001-X ] ||
  fail "the upgraded tabrix does not read the store"

# The purge takes every file and directory the packages brought, and no user's store.
dpkg -L "${packages[@]}" >"$TMP/files"
dpkg --purge "${packages[@]}" >/dev/null || fail "dpkg --purge"
installed=0
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "$p is $status after the purge"
done
left=()
while read -r path; do
  case $path in "" | /.) continue ;; esac
  [ -n "${before[$path]:-}" ] && continue
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done <"$TMP/files"
[ ${#left[@]} -eq 0 ] || fail "the purge left ${left[*]}"
(cd "$store" && md5sum --quiet -c "$TMP/store.md5") || fail "the purge changed the user's store in $store"
echo "PASS"
