# shellcheck shell=bash
# Sourced by bench/run.sh and bench/native/run.sh: times a 1,000,000-dot
# tick's put from outside the program, the same way for velmora.exe under
# Wine and for the native program, up to the X server holding its batch.
# watched_ticks DIR WATCHER COMMAND...: runs the watcher (velmora_watcher DIR,
# a client of the X server of its own, built from Watcher.cpp beside this)
# beside COMMAND (velmora_watched.exe or velmora_native_watched, told DIR in
# its own spelling), and
# prints both outputs and then one line: the time from the end of the tick's
# loop until the watcher read the batch's lowest dot on the screen, the
# median of the ticks, beside the program's own time for its put and update.
watched_ticks() {
  local dir=$1 watcher=$2 out
  shift 2
  rm -rf "$dir"
  mkdir -p "$dir"
  out=$dir/out.txt
  "$watcher" "$dir" >"$dir/watcher.txt" 2>&1 &
  local wpid=$!
  timeout 300 "$@" >"$dir/program.txt" 2>&1
  local status=$?
  touch "$dir/done"  # the watcher stops even when the program did not finish
  wait "$wpid"
  cat "$dir/program.txt" "$dir/watcher.txt" | tr -d '\r' | grep -E '^(watched|watcher|FAIL)' >"$out"
  sed 's/^/  /' "$out"
  [ "$status" -eq 0 ] || echo "  the watched program ended with status $status"
  # Each tick's first white answer after its loop ended (and within a
  # second) is when the server held the batch at the latest; the poll asked
  # before it bounds that from below.
  awk '
    /^watched tick/ { n++; t0[n] = $6 + 0; t2[n] = $11 + 0 }
    /^watcher: white at/ { m++; w[m] = $4 + 0; p[m] = $9 + 0 }
    /^watcher: .* polls/ { poll = $(NF - 1) }
    function median(a, k,   i, j, t) {
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return a[int((k + 1) / 2)]
    }
    END {
      seen = 0
      for (i = 1; i <= n; i++) {
        for (j = 1; j <= m; j++) if (w[j] > t0[i] && w[j] < t0[i] + 1) break
        if (j > m) continue
        seen++
        outside[seen] = (w[j] - t0[i]) * 1e3; before[seen] = (p[j] - t0[i]) * 1e3
        own[seen] = (t2[i] - t0[i]) * 1e3
      }
      if (!seen) { print "the batch on the X server, read from outside: not seen in any tick"; exit 1 }
      printf "the batch on the X server, read from outside: %.2f ms after the loop ended (not yet at %.2f ms), the median of %d of %d ticks; the program'"'"'s own put and update: %.2f ms; one poll every %s us\n",
        median(outside, seen), median(before, seen), seen, n, median(own, seen), poll
    }' "$out"
}
