# Sourced by tools/wine-env.sh: runs 32-bit x86 programs under user-mode emulation on a machine
# whose kernel does not run them itself (no IA-32 emulation: every 32-bit program fails with "Exec
# format error").
#
# The emulator is Debian's qemu-i386 from bookworm-backports (qemu 10, a static program): bookworm's
# own qemu 7.2 ignores MAP_FIXED_NOREPLACE, so every Wine process there takes about 45 s to start,
# and it dies on several threads. The package is fetched once, unpacked (not installed) into
# $Z7_EMULATOR_ROOT/qemu-user-<version>, and registered with the kernel's binfmt_misc for 32-bit
# x86 ELF programs under the name z7-i386. Registering needs root, like the rest of the set-up.
# Z7_NO_EMULATION=1 turns the fallback off. Z7_EMULATE=1 takes this road on a machine whose kernel
# does run 32-bit code as well, so that the emulated road can be tried there; the registration the
# run made for that is taken back when the run ends (z7_stop), since it would otherwise send every
# later 32-bit program of the machine through the emulator. binfmt_misc's handlers come before the
# kernel's own ELF loader, so a registered emulator wins over native execution. A forced registration
# is marked, before it is made, with the emulator it registers and the runs that use it: a run that
# was killed before it could take the registration back leaves the mark, and the next run takes the
# registration back when it is still the one the mark names; a registration without a mark, or another
# than the mark names, is the machine's own and is never taken back.
Z7_EMULATOR_ROOT="${Z7_EMULATOR_ROOT:-/opt/z7deps}"
. "$(dirname "${BASH_SOURCE[0]}")/package-lock.sh"
Z7_BINFMT="${Z7_BINFMT:-/proc/sys/fs/binfmt_misc}"
Z7_BINFMT_NAME=z7-i386
# The mark of a forced registration: a line "interpreter <emulator>" that names what was registered,
# then a line "<pid> <start time>" for each run that uses it.
Z7_FORCED_MARK="${Z7_FORCED_MARK:-$Z7_EMULATOR_ROOT/$Z7_BINFMT_NAME.forced}"

# Prints what the emulator is when 32-bit programs run through the project's registration.
z7_emulator() {
  [ -r "$Z7_BINFMT/$Z7_BINFMT_NAME" ] || return 1
  grep -qx enabled "$Z7_BINFMT/$Z7_BINFMT_NAME" 2>/dev/null || return 1
  sed -n 's/^interpreter //p' "$Z7_BINFMT/$Z7_BINFMT_NAME"
}

# Fetches the emulator once; prints its path. Output of apt goes to $1 (a log file).
z7_fetch_emulator() {
  local log=$1 version dir scratch deb
  mkdir -p "$Z7_EMULATOR_ROOT"
  (
    flock 7
    local current
    current=$(cat "$Z7_EMULATOR_ROOT/qemu-user.current" 2>/dev/null || true)
    if [ -n "$current" ] && [ -x "$current" ]; then echo "$current"; exit 0; fi
    if [ ! -f /etc/apt/sources.list.d/z7-bookworm-backports.sources ]; then
      cat > /etc/apt/sources.list.d/z7-bookworm-backports.sources <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    # Backports have a lower priority than bookworm itself: nothing already installed changes.
    DEBIAN_FRONTEND=noninteractive Z7_PACKAGE_OUTPUT=$log z7_package_command apt-get update -qq || exit 1
    version=$(apt-cache madison qemu-user 2>>"$log" | awk -F'|' '/bookworm-backports/ {gsub(/ /, "", $2); print $2; exit}')
    [ -n "$version" ] || { echo "no qemu-user in bookworm-backports" >>"$log"; exit 1; }
    dir="$Z7_EMULATOR_ROOT/qemu-user-${version//[:~+]/_}"
    scratch=$(mktemp -d)
    chmod 755 "$scratch"
    (cd "$scratch" && apt-get download -qq -o APT::Sandbox::User=root "qemu-user=$version") >>"$log" 2>&1 || exit 1
    deb=$(ls "$scratch"/qemu-user_*.deb 2>/dev/null | head -n1)
    [ -n "$deb" ] && dpkg-deb -x "$deb" "$scratch/x" >>"$log" 2>&1 || exit 1
    # The package's programs are static: one file is all that is needed.
    if ! "$scratch/x/usr/bin/qemu-i386" --version >>"$log" 2>&1; then
      echo "the unpacked qemu-i386 does not run" >>"$log"; exit 1
    fi
    rm -rf "$dir.new" "$dir"
    mkdir -p "$dir.new"
    cp "$scratch/x/usr/bin/qemu-i386" "$dir.new/qemu-i386"
    rm -rf "$scratch"
    mv "$dir.new" "$dir"
    echo "$dir/qemu-i386" > "$Z7_EMULATOR_ROOT/qemu-user.current"
    echo "$dir/qemu-i386"
  ) 7>"$Z7_EMULATOR_ROOT/.qemu-user.lock"
}

# Registers the emulator ($1) for 32-bit x86 ELF programs.
z7_register_emulator() {
  local qemu=$1
  if [ ! -w "$Z7_BINFMT/register" ]; then
    mount -t binfmt_misc binfmt_misc "$Z7_BINFMT" 2>/dev/null || return 1
  fi
  [ -e "$Z7_BINFMT/$Z7_BINFMT_NAME" ] && { echo -1 > "$Z7_BINFMT/$Z7_BINFMT_NAME" || return 1; }
  # ELF, 32-bit, little-endian, executable or shared object, machine 3 (i386). F: the kernel opens
  # the emulator now, so the registration holds wherever a program starts.
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s\n' ":$Z7_BINFMT_NAME:M::$magic:$mask:$qemu:OCF" > "$Z7_BINFMT/register" 2>/dev/null
}

# Sets up the emulation; on failure says why on stderr (one line) and returns 1. $1: "forced" when
# the kernel runs 32-bit code itself and Z7_EMULATE=1 asked for the emulator anyway.
z7_start_user_emulation() {
  local log qemu why=${1:-}
  if [ "${Z7_NO_EMULATION:-}" = 1 ]; then
    echo "[testbed] user-mode emulation is turned off (Z7_NO_EMULATION=1)" >&2; return 1
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "[testbed] user-mode emulation needs root, to register the emulator with binfmt_misc" >&2; return 1
  fi
  log=$(mktemp)
  if ! qemu=$(z7_fetch_emulator "$log") || [ -z "$qemu" ]; then
    echo "[testbed] fetching qemu-user from Debian's bookworm-backports failed: $(tail -n1 "$log")" >&2
    rm -f "$log"; return 1
  fi
  rm -f "$log"
  if [ "$why" = forced ]; then
    # Marked first: whatever ends the run from here on, the registration is known as forced.
    z7_forced_mark add "$qemu" >/dev/null || { echo "[testbed] cannot write $Z7_FORCED_MARK" >&2; return 1; }
    Z7_EMULATION_FORCED=$qemu
  fi
  if ! z7_register_emulator "$qemu"; then
    echo "[testbed] registering $qemu with binfmt_misc failed" >&2; return 1
  fi
  if [ "$why" = forced ]; then
    echo "[testbed] Z7_EMULATE=1: 32-bit programs run under user-mode emulation although this machine" \
         "runs them itself ($("$qemu" --version | head -n1))" >&2
  else
    echo "[testbed] this machine does not run 32-bit x86 code itself: 32-bit programs run under" \
         "user-mode emulation ($("$qemu" --version | head -n1))" >&2
  fi
}

# "<pid> <start time>" of a live process ($1), so that a pid used again later is not taken for it.
z7_run_identity() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }   # what follows the command name, which may hold spaces: field 3 on
  printf '%s %s\n' "$1" "$(printf '%s' "$stat" | cut -d' ' -f20)"
}

# Under the mark's lock: drops the lines of runs that are gone, then adds ("add", $2 the emulator
# registered) or removes ("remove") this run's line, or leaves it ("prune"). Prints the gone runs'
# pids on one line and the emulator the mark names on the next; returns 1 when no live run is left
# (the mark is then removed).
z7_forced_mark() {
  local op=$1 registered=${2:-} me=$BASHPID self pid rest kept=() gone=() named=""
  mkdir -p "$(dirname "$Z7_FORCED_MARK")" || return 2
  self=$(z7_run_identity "$me")
  (
    flock 6
    if [ -f "$Z7_FORCED_MARK" ]; then
      while read -r pid rest; do
        [ -n "$pid" ] || continue
        if [ "$pid" = interpreter ]; then named=$rest; continue; fi
        if [ "$pid $rest" = "$self" ]; then
          [ "$op" = remove ] || kept+=("$self")
        elif [ "$(z7_run_identity "$pid")" = "$pid $rest" ]; then
          kept+=("$pid $rest")
        else
          gone+=("$pid")
        fi
      done < "$Z7_FORCED_MARK"
    fi
    if [ "$op" = add ]; then
      # A run that registers first names its emulator; one that shares a registration keeps the name.
      [ ${#kept[@]} -gt 0 ] || named=$registered
      printf '%s\n' "${kept[@]}" | grep -qxF "$self" || kept+=("$self")
    fi
    printf '%s\n%s\n' "${gone[*]}" "$named"
    if [ ${#kept[@]} -eq 0 ]; then rm -f "$Z7_FORCED_MARK"; exit 1; fi
    printf 'interpreter %s\n' "$named" > "$Z7_FORCED_MARK.new" &&
      printf '%s\n' "${kept[@]}" >> "$Z7_FORCED_MARK.new" && mv "$Z7_FORCED_MARK.new" "$Z7_FORCED_MARK"
  ) 6>"$Z7_FORCED_MARK.lock"
}

# Takes the registration out of binfmt_misc.
z7_unregister_emulator() {
  [ -e "$Z7_BINFMT/$Z7_BINFMT_NAME" ] && echo -1 > "$Z7_BINFMT/$Z7_BINFMT_NAME" 2>/dev/null
  return 0
}

# Takes the registration back when it is the emulator $1 names (the one a forced run registered):
# a registration made since by someone else stays.
z7_unregister_forced_emulator() {
  [ -n "$1" ] && [ "$(z7_emulator)" = "$1" ] || return 1
  z7_unregister_emulator
}

# A forced registration whose runs are all gone (killed before their end could take it back) is
# taken back: otherwise every later 32-bit program of the machine would run emulated, for good.
z7_reclaim_forced_emulation() {
  local said rc gone named
  [ -f "$Z7_FORCED_MARK" ] || return 0
  said=$(z7_forced_mark prune); rc=$?
  [ $rc -eq 1 ] || return 0
  gone=$(printf '%s\n' "$said" | sed -n 1p); named=$(printf '%s\n' "$said" | sed -n 2p)
  if z7_unregister_forced_emulator "$named"; then
    echo "[testbed] took back the emulator registration that an earlier run forced with Z7_EMULATE=1" \
         "and could not take back itself (process ${gone:-?} is gone; it registered $named)" >&2
  else
    echo "[testbed] dropped the mark that an earlier run forced with Z7_EMULATE=1 left (process ${gone:-?}" \
         "is gone): it names ${named:-no emulator}, not the registration in place, which stays" >&2
  fi
  return 0
}

# A forced registration made by a run that is still going: a run that finds one shares it.
z7_forced_registration_in_use() {
  local named
  [ -f "$Z7_FORCED_MARK" ] || return 1
  named=$(sed -n 's/^interpreter //p' "$Z7_FORCED_MARK" | head -n1)
  [ -n "$named" ] && [ "$(z7_emulator)" = "$named" ]
}

# Takes back a registration that this run made, or shared, only because Z7_EMULATE=1 asked for it,
# once no other run uses it. Z7_EMULATION_FORCED holds the emulator it registered or shared.
z7_stop_forced_emulation() {
  local registered=${Z7_EMULATION_FORCED:-}
  [ -n "$registered" ] || return 0
  Z7_EMULATION_FORCED=
  z7_forced_mark remove >/dev/null || z7_unregister_forced_emulator "$registered"
  return 0
}
