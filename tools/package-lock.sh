# Sourced by tools/install-deps.sh and tools/user-emulation.sh: runs apt-get and dpkg once the
# package manager is free. On a fresh cloud machine the system's own updates often hold its locks for
# the first minutes; apt-get gives up at once on the lists' lock ("Could not get lock"), so the set-up
# waits for every lock itself, up to a bound, and says what it waits for.
Z7_PACKAGE_LOCKS=${Z7_PACKAGE_LOCKS:-"/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock"}
# Seconds to wait in all before giving up.
Z7_PACKAGE_LOCK_WAIT=${Z7_PACKAGE_LOCK_WAIT:-1800}
Z7_PACKAGE_LOCK_POLL=${Z7_PACKAGE_LOCK_POLL:-5}

# Prints "<lock> held by process <pid> (<command>)" for the first lock another process holds.
z7_package_lock_holder() {
  local lock pid command path
  for lock in $Z7_PACKAGE_LOCKS; do
    [ -e "$lock" ] || continue
    while read -r pid command path; do
      [ "$path" = "$lock" ] || continue
      [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
      printf '%s held by process %s (%s)\n' "$lock" "$pid" "$command"
      return 0
    done < <(lslocks -n -r -o PID,COMMAND,PATH 2>/dev/null)
  done
  return 1
}

# Waits until no lock is held, until the deadline $1 (seconds since 1970). Says once what it waits
# for, and again when the holder changes.
z7_wait_for_package_manager() {
  local deadline=$1 holder said=""
  while holder=$(z7_package_lock_holder); do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "[deps] gave up waiting for the package manager: $holder after ${Z7_PACKAGE_LOCK_WAIT} s" \
           "(Z7_PACKAGE_LOCK_WAIT sets the bound)" >&2
      return 1
    fi
    if [ "$holder" != "$said" ]; then
      echo "[deps] waiting for the package manager: $holder (another installation or the system's" \
           "own updates); up to $((deadline - $(date +%s))) s more" >&2
      said=$holder
    fi
    sleep "$Z7_PACKAGE_LOCK_POLL"
  done
  [ -z "$said" ] || echo "[deps] the package manager is free" >&2
  return 0
}

# Whether a package command failed on a lock that another process holds, from its errors ($1, a
# file): apt names the holder ("It is held by process N"), or says the lock is taken ("Could not get
# lock ... (11: Resource temporarily unavailable)"), or it failed on a lock while the holder check
# sees another process holding one. apt says "Unable to lock" and "dpkg frontend lock" as well when
# it cannot open the lock at all (without root: "(13: Permission denied)", "are you root?"; on a
# read-only disk): no one holds it then, and waiting would not mend it.
z7_package_lock_was_held() {
  grep -q 'held by process\|Could not get lock.*Resource temporarily unavailable' "$1" && return 0
  grep -q 'Could not get lock\|Unable to lock\|dpkg frontend lock' "$1" && z7_package_lock_holder >/dev/null
}

# Runs a package command ("apt-get ...", "dpkg ...") once the locks are free. A lock taken by
# another program between the wait and the command's own locking fails the command before it did
# anything: then it waits again, within the same bound. Any other failure is the command's own and
# stops at once, with its own message. With Z7_PACKAGE_OUTPUT set to a file, the command's output
# goes there, and only the waiting is said.
z7_package_command() {
  local deadline=$(($(date +%s) + Z7_PACKAGE_LOCK_WAIT)) errors rc
  errors=$(mktemp)
  while :; do
    z7_wait_for_package_manager "$deadline" || { rm -f "$errors"; return 1; }
    rc=0
    if [ -n "${Z7_PACKAGE_OUTPUT:-}" ]; then
      "$@" >>"$Z7_PACKAGE_OUTPUT" 2>"$errors" || rc=$?
    else
      "$@" 2>"$errors" || rc=$?
    fi
    if [ $rc -ne 0 ] && [ "$(date +%s)" -lt "$deadline" ] && z7_package_lock_was_held "$errors"; then
      sleep "$Z7_PACKAGE_LOCK_POLL"
      continue
    fi
    if [ -n "${Z7_PACKAGE_OUTPUT:-}" ]; then cat "$errors" >>"$Z7_PACKAGE_OUTPUT"; else cat "$errors" >&2; fi
    rm -f "$errors"
    return $rc
  done
}
