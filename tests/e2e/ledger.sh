# The credits bookkeeping of a played session, sourced by the end-to-end scripts that play the
# economy: what the game's log accounts for, the figures of the report, and the precisions the
# balance is kept in.

# The balance the log FILE accounts for, from 0: deliveries, the idle reward, used credit packs and
# bought instant credits add; the tower's purchases (floors, upgrades, ships) and the crew hires
# subtract.
logged_credits() {
  awk '
    / delivered .* credits$/ { sum += $(NF - 1) }
    /Idle reward taken: / { sum += $(NF - 1) }
    /\[Items\] Used .* for .* credits$/ { sum += $(NF - 1) }
    /\[Items\] Bought .* credits for .* ZuvizUvov$/ { sum += $(NF - 4) }
    /\[TowerActions\] .* for .* credits$/ { sum -= $(NF - 1) }
    /\[CrewMemberList\] Hired .* for .* credits$/ { sum -= $(NF - 1) }
    END { printf "%.6f", sum }' "$1"
}

# The number KEY of the --report FILE (empty when it has none).
report_number() { sed -n "s/.*\"$2\": \([-0-9.e+]*\).*/\1/p" "$1"; }

# Succeeds when the balances A and B agree as sums of doubles do (the in-memory credits).
same_credits() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 1e-6 * (1 + b)) }'
}

# Succeeds when A and B are the same balance to binary32, the precision of the save files.
same_binary32() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; exit !(d <= m * 2 ^ -24) }'
}

# Succeeds when the transaction log continues the stored partitions, so that a start replays it
# onto them: per partition, the entries' conditions name consecutive versions, the stored copy's
# version lies between the first of them and one past the last (older entries may wait for the
# server's confirmation), and the entry made on the stored version names the stored copy's token.
# PARTITIONS is `varnok-save partitions` output, LOG is `varnok-save log` output.
log_continues_partitions() {
  awk '
    FNR == NR && /^partition / { sub(/:$/, "", $2); version[$2] = $6 + 0; token[$2] = $8; next }
    FNR == NR { next }
    /^  condition: / {
      line = $0
      while (match(line, /\[[A-Za-z]+:[0-9]+:[^]]*\]/)) {
        split(substr(line, RSTART + 1, RLENGTH - 2), part, ":")
        line = substr(line, RSTART + RLENGTH)
        name = part[1]; at = part[2] + 0
        if (!(name in version)) { print "the log names the unstored partition " name; bad = 1; continue }
        if (name in last && at != last[name] + 1) { print "the log skips " name " from " last[name] " to " at; bad = 1 }
        if (!(name in first)) first[name] = at
        last[name] = at
        if (at == version[name] && part[3] != token[name]) {
          print "the log continues " name " " at " from token " part[3] ", the stored copy has " token[name]
          bad = 1
        }
      }
    }
    END {
      for (name in first) {
        if (version[name] < first[name] || version[name] > last[name] + 1) {
          print "the log holds " name " " first[name] " to " last[name] ", the stored copy is version " version[name]
          bad = 1
        }
      }
      exit bad
    }' "$1" "$2"
}
