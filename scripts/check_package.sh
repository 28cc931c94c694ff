#!/usr/bin/env bash
# Packs the Debian package from a built tree and checks it:
#  1. its control data: name, the run-time dependencies that no library link reveals, the
#     maintainer scripts; and lintian, Debian's check of packages, with no error or warning;
#  2. its files, unpacked into a scratch root: both programs (root's, 0755), the report layouts,
#     the file naming the shared program folder, the start link, the publisher's tool patchsign
#     (which must run), the desktop entry (desktop-file-validate), the icons, the manual pages,
#     the copyright and changelog, and nothing else;
#  3. that the packaged main program, copied into a fresh program folder without that file,
#     starts offscreen and creates its database there;
#  4. as root on CI (CI=true), or when asked (VANTREL_INSTALL_CHECK=1), on a computer without
#     Vantrel: installs it for real with apt-get, checks the shared program folder and its group,
#     starts the program from the start link as one operator, lets a second operator write the
#     database but not replace a program; has a hostile member of the group plant links where
#     the set-up script acts and checks that configuring again refuses them and changes nothing;
#     then removes it all again.
#
#   scripts/check_package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)

programs=(merchdesk patchrunner)
icon_sizes=(16 22 24 32 48 64 128 256)
folder=/var/lib/vantrel
installed=/usr/lib/vantrel

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
chmod 755 "$scratch"
cleanup_steps=()
cleanup() {
  local i
  for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do eval "${cleanup_steps[i]}" || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The embedded database, whatever data sources this computer defines.
mkdir -p "$scratch/odbc"
touch "$scratch/odbc/odbc.ini" "$scratch/odbc/odbcinst.ini"
export ODBCSYSINI="$scratch/odbc" ODBCINI="$scratch/odbc/odbc.ini"
unset MERCHDESK_HOME

# Waits until the database file $1 holds the first administrator, while process $2 runs.
database_created() {
  local file=$1 pid=$2
  for _ in $(seq 1 120); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended early" >&2
      return 1
    fi
    if [ -f "$file" ] && python3 - "$file" 2>/dev/null <<'PY'; then
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True, timeout=1)
rows = db.execute("select count(*) from tab_user where 工号 = '888'").fetchone()
sys.exit(0 if rows[0] == 1 else 1)
PY
      return 0
    fi
    sleep 0.5
  done
  echo "no database after 60 s" >&2
  return 1
}

# Programs are started in a session of their own (setsid); this ends the whole session.
stop_program() {
  kill -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

echo "== Packing =="
rm -f "$build_dir"/package/vantrel_*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$build_dir"/package/vantrel_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: no single package in $build_dir/package" >&2
  exit 1
fi
deb=${debs[0]}
echo "$deb"

echo "== Control data =="
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "package name is '$(field Package)'"
depends=$(field Depends)
for dependency in libqt6sql6-sqlite libqt6sql6-psql libqt6widgets6 libsodium23 fonts-wqy-microhei \
  adduser qt6-translations-l10n; do
  grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done
grep -q fonts-noto-cjk <<<"$(field Recommends)" || fail "Recommends lacks fonts-noto-cjk"
mkdir "$scratch/control"
dpkg-deb --control "$deb" "$scratch/control"
for script in postinst postrm; do
  [ -x "$scratch/control/$script" ] || fail "maintainer script $script missing or not executable"
  sh -n "$scratch/control/$script" || fail "maintainer script $script does not parse"
done

echo "== lintian =="
# Debian's own check of the package: no error and no warning (its information notes are shown).
if ! lintian_report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
  fail "lintian reports errors or warnings"
fi
grep -v 'running with root privileges' <<<"$lintian_report" || true

echo "== Files =="
unpacked="$scratch/root"
dpkg-deb --extract "$deb" "$unpacked"
expected=(./usr/bin/merchdesk ./usr/bin/patchsign ./usr/share/applications/vantrel.desktop
          ./usr/share/icons/hicolor/scalable/apps/vantrel.svg
          ./usr/share/doc/vantrel/copyright ./usr/share/doc/vantrel/changelog.Debian.gz
          ./usr/share/man/man1/merchdesk.1.gz ./usr/share/man/man1/patchrunner.1.gz
          ./usr/share/man/man1/patchsign.1.gz ./usr/share/lintian/overrides/vantrel)
for program in "${programs[@]}"; do expected+=("./usr/lib/vantrel/$program"); done
expected+=(./usr/lib/vantrel/program-folder)
for layout in "$root"/reports/*.frf; do expected+=("./usr/lib/vantrel/$(basename "$layout")"); done
for size in "${icon_sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vantrel.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$unpacked" && find . ! -type d | sort) ||
  fail "the package's files differ from the expected ones (< expected, > packaged)"
# Owners and modes as the package gives them (dpkg-deb --contents: mode owner/group size …).
contents=$(dpkg-deb --contents "$deb")
for program in "${programs[@]}" program-folder; do
  mode=-rwxr-xr-x
  [ "$program" = program-folder ] && mode=-rw-r--r--
  grep -qE "^$mode root/root .* \./usr/lib/vantrel/$program\$" <<<"$contents" ||
    fail "usr/lib/vantrel/$program is not $mode root/root: $(grep "/$program\$" <<<"$contents")"
done
[ "$(cat "$unpacked/usr/lib/vantrel/program-folder")" = "$folder" ] ||
  fail "usr/lib/vantrel/program-folder does not name $folder"
[ -x "$unpacked/usr/bin/patchsign" ] && [ ! -L "$unpacked/usr/bin/patchsign" ] ||
  fail "usr/bin/patchsign is not an executable file"
"$unpacked/usr/bin/patchsign" keygen "$scratch/publisher.key" "$scratch/publisher.pub" >/dev/null &&
  [ -s "$scratch/publisher.pub" ] || fail "the packaged patchsign cannot make a key pair"
[ "$(readlink -f "$unpacked/usr/bin/merchdesk")" = "$unpacked$installed/merchdesk" ] ||
  fail "usr/bin/merchdesk points at '$(readlink "$unpacked/usr/bin/merchdesk")'"
entry="$unpacked/usr/share/applications/vantrel.desktop"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx "Exec=merchdesk" "$entry" || fail "desktop entry does not start the start link merchdesk"
grep -qx 'Name=Vantrel' "$entry" && grep -q '^Name\[zh_CN\]=' "$entry" ||
  fail "desktop entry lacks its English or Chinese name"
grep -qx 'Icon=vantrel' "$entry" || fail "desktop entry does not name the icon"
for size in "${icon_sizes[@]}"; do
  png="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/vantrel.png"
  actual=$(python3 - "$png" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
if head[:8] == b"\x89PNG\r\n\x1a\n":
    print("%dx%d" % struct.unpack(">II", head[16:24]))
else:
    print("not a PNG")
PY
)
  [ "$actual" = "${size}x${size}" ] || fail "icon ${size}x${size} is $actual"
done

echo "== Start from a fresh program folder =="
shop="$scratch/shop"
mkdir -p "$shop" "$scratch/tmp"
cp -a "$unpacked/usr/lib/vantrel/." "$shop/"
# Without the package's file naming the shared folder, a folder of its own.
rm "$shop/program-folder"
TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen setsid "$shop/merchdesk" \
  >"$scratch/start.log" 2>&1 &
pid=$!
if database_created "$shop/data/SMDT.db" "$pid"; then
  echo "merchdesk created $shop/data/SMDT.db"
else
  fail "the packaged merchdesk did not start and create its database"
  cat "$scratch/start.log" >&2
fi
stop_program "$pid"

install_check() {
  echo "== Install with apt-get =="
  export DEBIAN_FRONTEND=noninteractive
  cleanup_steps+=("apt-get purge -y -qq vantrel >/dev/null 2>&1; rm -rf '$folder'")
  cleanup_steps+=("groupdel vantrel 2>/dev/null")
  apt-get install -y -qq --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get install failed"; return; }

  getent group vantrel >/dev/null || fail "the group vantrel was not created"
  for dir in "$folder" "$folder/data"; do
    [ "$(stat -c '%a %U %G' "$dir")" = "2770 root vantrel" ] ||
      fail "$dir is $(stat -c '%a %U %G' "$dir"), not 2770 root vantrel"
  done
  # The programs are root's, where only the package replaces them; the shared folder holds none.
  for program in "${programs[@]}"; do
    [ "$(stat -c '%a %U %G' "$installed/$program")" = "755 root root" ] ||
      fail "$installed/$program is $(stat -c '%a %U %G' "$installed/$program")"
    [ ! -e "$folder/$program" ] || fail "the shared folder holds a program: $folder/$program"
  done
  local layouts=()
  for layout in "$root"/reports/*.frf; do
    layouts+=("$(basename "$layout")")
    [ "$(stat -c '%a %U %G' "$folder/${layouts[-1]}")" = "660 root vantrel" ] ||
      fail "$folder/${layouts[-1]} is missing or not 660 root vantrel"
  done
  [ "$(readlink -f /usr/bin/merchdesk)" = "$installed/merchdesk" ] ||
    fail "/usr/bin/merchdesk does not lead to $installed/merchdesk"
  desktop-file-validate /usr/share/applications/vantrel.desktop ||
    fail "installed desktop entry does not validate"

  # Two operators, and a hostile member of the group, each with a home of their own, with the
  # usual file mask.
  local operators=(vantrel-ci-a vantrel-ci-b vantrel-ci-m)
  for user in "${operators[@]}"; do
    useradd -M -U -G vantrel -s /bin/sh "$user" || { fail "cannot add the operator $user"; return; }
    cleanup_steps+=("userdel '$user' 2>/dev/null")
    install -d -o "$user" -g "$user" "$scratch/home-$user" "$scratch/home-$user/tmp"
  done
  operator_command() {
    echo runuser -u "$1" -- env HOME="$scratch/home-$1" TMPDIR="$scratch/home-$1/tmp" \
      QT_QPA_PLATFORM=offscreen
  }
  as_operator() {
    local user=$1
    shift
    (umask 022 && exec $(operator_command "$user") "$@")
  }

  # Started directly in the background, so that its process ID names its session. The program
  # in /usr/lib/vantrel finds the shared folder.
  (umask 022 && exec setsid $(operator_command vantrel-ci-a) /usr/bin/merchdesk) \
    >"$scratch/operator.log" 2>&1 &
  local pid=$!
  if database_created "$folder/data/SMDT.db" "$pid"; then
    echo "merchdesk started by an operator created $folder/data/SMDT.db"
  else
    fail "merchdesk started by an operator did not create its database"
    cat "$scratch/operator.log" >&2
  fi
  stop_program "$pid"
  stat -c '%A %G' "$folder/data/SMDT.db" "$folder/data/SMDT.db.lock"
  for file in "$folder/data/SMDT.db" "$folder/data/SMDT.db.lock"; do
    [ "$(stat -c '%a %G' "$file")" = "660 vantrel" ] ||
      fail "$file is $(stat -c '%a %G' "$file"), not 660 for the group vantrel alone"
  done
  # A desktop user outside the group reads nothing of the books.
  if runuser -u nobody -- cat "$folder/data/SMDT.db" >/dev/null 2>&1; then
    fail "a user outside the group vantrel can read the database"
  fi

  # (The script is the here-document; the check's failure follows it.)
  if ! as_operator vantrel-ci-b python3 - "$folder/data/SMDT.db" <<'PY'; then
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create table ci_probe (x)")
db.execute("drop table ci_probe")
db.commit()
PY
    fail "a second operator cannot write the database"
  fi
  if as_operator vantrel-ci-b sh -c ": >> '$installed/merchdesk'" 2>/dev/null; then
    fail "an operator can write the program $installed/merchdesk"
  fi
  if as_operator vantrel-ci-b sh -c "cp '$installed/merchdesk' '$installed/.fetched' &&
      mv -f '$installed/.fetched' '$installed/merchdesk'" 2>/dev/null; then
    fail "an operator can replace the program $installed/merchdesk"
  fi

  # An installation made by an older version: copies of the programs in the folder, which is open
  # to others. The next configure (an upgrade runs it too) takes the copies away and closes it.
  for program in "${programs[@]}"; do
    install -o root -g vantrel -m 0770 "$installed/$program" "$folder/$program"
  done
  : >"$folder/.merchdesk.new"
  chmod 2775 "$folder" "$folder/data"
  chmod 0664 "$folder/data/SMDT.db"
  dpkg-reconfigure -f noninteractive vantrel >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "dpkg-reconfigure failed"; }
  for check in "$folder 2770" "$folder/data 2770" "$folder/data/SMDT.db 660"; do
    set -- $check
    [ "$(stat -c '%a' "$1")" = "$2" ] || fail "configuring again left $1 at $(stat -c '%a' "$1"), not $2"
  done
  for program in "${programs[@]}"; do
    [ ! -e "$folder/$program" ] && [ ! -e "$folder/.$program.new" ] ||
      fail "configuring again left the old copy of $program in $folder"
  done

  echo "== A hostile member of the group =="
  # A hostile member of the group plants links (or, where the system allows it, a hard link)
  # where the set-up script acts, each alone. Configuring again must refuse it with the reason
  # and change nothing: neither the folder nor what the links lead to, and it must create no file
  # through a dangling link.
  local private="$scratch/private" closed="$scratch/closed" rootfile="$scratch/root-file"
  local hard="/var/lib/.vantrel-ci-hard"
  install -d -m 0700 "$private" "$closed"
  printf 'private\n' >"$private/file"
  printf 'root only\n' >"$rootfile"
  printf 'hard\n' >"$hard"
  chmod 0600 "$private/file" "$rootfile" "$hard"
  cleanup_steps+=("rm -f '$hard'")
  outside() {
    stat -c '%a %U %G %s %n' "$private" "$private/file" "$rootfile" "$closed" "$hard"
    cat "$private/file" "$rootfile" "$hard"
    ls -A "$closed"
  }
  hostile() {
    as_operator vantrel-ci-m sh -c "$1" || fail "the member could not plant: $1"
  }
  # The second layout is missing; the refused configure must not copy it.
  local first=${layouts[0]} missing=${layouts[1]}
  rm -f "$folder/$missing"
  local plant reason before
  for plant in data folder-file data-file missing-layout hard-link; do
    case $plant in
    data)
      hostile "mv '$folder/data' '$folder/data.moved' && ln -s '$private' '$folder/data'"
      reason="$folder/data 是符号链接" ;;
    folder-file)
      hostile "rm '$folder/$first' && ln -s '$rootfile' '$folder/$first'"
      reason="$folder/$first 是符号链接" ;;
    data-file)
      hostile "rm '$folder/data/SMDT.db.lock' && ln -s '$rootfile' '$folder/data/SMDT.db.lock'"
      reason="$folder/data/SMDT.db.lock 是符号链接" ;;
    missing-layout)
      hostile "ln -s '$closed/$missing' '$folder/$missing'"
      reason="$folder/$missing 是符号链接" ;;
    hard-link)
      # The kernel keeps members from linking root's files (fs.protected_hardlinks); root
      # stands in for a system without that protection.
      ln "$hard" "$folder/data/hard" || { fail "cannot link $hard into $folder/data"; continue; }
      reason="$folder/data/hard 有 2 个名字" ;;
    esac
    before=$(outside)
    chmod 2775 "$folder"
    if dpkg-reconfigure -f noninteractive vantrel >"$scratch/apt.log" 2>&1; then
      fail "configuring again did not refuse the member's $plant"
    elif ! grep -qF "$reason" "$scratch/apt.log"; then
      cat "$scratch/apt.log" >&2
      fail "configuring again did not say: $reason"
    else
      echo "the member's $plant refused: $(grep -F "$reason" "$scratch/apt.log")"
    fi
    [ "$(outside)" = "$before" ] || fail "configuring again changed what the $plant leads to"
    [ "$(stat -c '%a' "$folder")" = 2775 ] ||
      fail "the refused configure changed $folder (the $plant)"
    [ ! -e "$folder/$missing" ] || fail "the refused configure copied $missing (the $plant)"
    case $plant in
    data) rm "$folder/data" && mv "$folder/data.moved" "$folder/data" ;;
    folder-file) rm "$folder/$first" && cp "$installed/$first" "$folder/$first" ;;
    data-file) rm "$folder/data/SMDT.db.lock" ;;
    missing-layout) rm "$folder/$missing" ;;
    hard-link) rm "$folder/data/hard" ;;
    esac
  done
  dpkg-reconfigure -f noninteractive vantrel >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "dpkg-reconfigure failed once the plants were gone"; }
  [ "$(stat -c '%a %U %G' "$folder/$missing")" = "660 root vantrel" ] ||
    fail "configuring again did not copy the missing layout $missing"
  [ "$(stat -c '%a' "$folder")" = 2770 ] || fail "configuring again did not close $folder"

  # Removing the package takes the programs and a leftover of their name, whatever it is; the
  # database stays.
  hostile "ln -s '$rootfile' '$folder/merchdesk'"
  before=$(outside)
  apt-get purge -y -qq vantrel >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get purge failed"; }
  [ ! -e "$installed/merchdesk" ] || fail "removing the package left $installed/merchdesk"
  [ ! -L "$folder/merchdesk" ] || fail "removing the package left the link $folder/merchdesk"
  [ "$(outside)" = "$before" ] || fail "removing the package changed what a link leads to"
  [ -f "$folder/data/SMDT.db" ] || fail "removing the package took the database"
}

if [ "$(id -u)" -eq 0 ] && { [ "${CI:-}" = true ] || [ "${VANTREL_INSTALL_CHECK:-}" = 1 ]; }; then
  if dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q installed || [ -e "$folder" ] ||
    getent group vantrel >/dev/null; then
    echo "NOTE: Vantrel is already installed on this computer; the install check was SKIPPED."
  else
    install_check
  fi
else
  echo "NOTE: not root on CI: the apt-get install check was SKIPPED" \
    "(VANTREL_INSTALL_CHECK=1 runs it)."
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
