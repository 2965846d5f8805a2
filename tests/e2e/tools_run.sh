#!/usr/bin/env bash
# The command-line tools as a newcomer meets them: every tool and sub-command answers help on
# standard output with exit code 0, and each bad input gets its message and exit code 1 (2 for a
# wrong command line) instead of an abort, a success or a record of another kind.
source "$(dirname "$0")/prelude.sh"
save=$1
content=$2
golden=$3
sample=$4
load=$5
cd "$work"

# hex bytes to a file: "le32 N" for a signed 32-bit little-endian number.
le32() { printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/'; }
md5_escaped() { md5sum "$1" | cut -d' ' -f1 | sed 's/../\\x&/g'; }

bash "$golden/hex_to_bin.sh" "$golden/statistics.hex" statistics.bin
bash "$golden/hex_to_bin.sh" "$golden/session_end.hex" session_end.bin
# A partition copy as the game writes it: length, payload, MD5 of the payload.
{ printf '%b' "$(le32 "$(stat -c %s statistics.bin)")"; cat statistics.bin;
  printf '%b' "$(md5_escaped statistics.bin)"; } > Statistics_v6_A.dat
# Log entries: length, payload, length, MD5 of those; the second names a transaction the game does
# not register, so the game would stop reading there.
log_entry() {
  local length
  length=$(le32 "$(stat -c %s "$1")")
  { printf '%b' "$length"; cat "$1"; printf '%b' "$length"; } > entry.tmp
  cat entry.tmp
  printf '%b' "$(md5_escaped entry.tmp)"
}
LC_ALL=C sed 's/SessionEnd/SessionEnx/' session_end.bin > unknown_end.bin
{ log_entry session_end.bin; log_entry unknown_end.bin; log_entry session_end.bin; } > unknown.dat
mkdir folder
touch plain
# The consent, a checked file whose payload is a fixed layout rather than a record: version 1,
# everything accepted on the first screen.
printf '%b' "$(le32 1)\x01\x01\x01\x01\x01$(le32 0)$(le32 0)$(le32 2)" > consent.bin
{ printf '%b' "$(le32 21)"; cat consent.bin; printf '%b' "$(md5_escaped consent.bin)"; } > dsgvo_A.dat

# command | exit code | a line of the standard error (empty: none expected)
checks=(
  "$save dump folder|1|varnok-save dump: folder is a folder, not a file"
  "$save log folder|1|varnok-save log: folder is a folder, not a file"
  "$save reencode Statistics folder out.bin|1|varnok-save reencode: folder is a folder, not a file"
  "$save partitions missing|1|varnok-save partitions: no folder missing"
  "$save partitions plain|1|varnok-save partitions: plain is not a folder"
  "$save checked missing Statistics_v6|1|varnok-save checked: no folder missing"
  "$save reencode Inventory statistics.bin out.bin|1|varnok-save reencode: statistics.bin does not read as Inventory: it holds the field meta, which Inventory does not have"
  "$save reencode SessionStart session_end.bin out.bin|1|varnok-save reencode: session_end.bin does not read as SessionStart: it holds the field creditsBalance, which SessionStart does not have"
  "$save log unknown.dat|1|"
  "$save dump Statistics_v6_A.dat|0|varnok-save dump: Statistics_v6_A.dat is a checked file (a partition copy); dumping its payload (see also: varnok-save checked)"
  "$save frobnicate|2|varnok-save: unknown command frobnicate"
  "$content compile folder|1|varnok-content: folder: is a folder, not a file"
  "$content decompile missing.json|1|varnok-content: missing.json: cannot open"
  "$content frobnicate|2|varnok-content: unknown command frobnicate"
  "$content help frobnicate|2|varnok-content: unknown command frobnicate"
  "$content compile $sample -o|2|varnok-content: -o needs a file name"
  "$content compile $sample --out x.json|2|varnok-content: unknown option --out"
  "$content compile|2|varnok-content: compile needs exactly one input file"
  "$content validate . -o x.txt|2|varnok-content: validate writes no file; -o does not apply"
  "$save checked . dsgvo|0|"
  "$load --devices|2|varnok-server-load: --devices needs a value"
  "$load --help-me|2|varnok-server-load: unknown option --help-me"
  "$load --period nan|2|varnok-server-load: --period needs a number from 0 to 600, got \"nan\""
  "$load --devices 1e20|2|varnok-server-load: --devices needs a whole number from 1 to 5000, got \"1e20\""
  "$load --seconds 60s|2|varnok-server-load: --seconds needs a number from 5 to 600, got \"60s\""
)
for check in "${checks[@]}"; do
  IFS='|' read -r command code message <<< "$check"
  set +e
  $command > out.txt 2> err.txt
  actual=$?
  set -e
  [ "$actual" = "$code" ] || fail "$command: exit code $actual, not $code: $(cat err.txt)"
  if [ -n "$message" ]; then
    grep -qxF "$message" err.txt || fail "$command: message was: $(cat err.txt)"
  fi
done
[ ! -e out.bin ] || fail "a refused reencode wrote its output"

"$save" checked . dsgvo > consent.txt
grep -qx '  AcceptedFirstPopup: true' consent.txt || fail "consent: $(cat consent.txt)"
grep -qx '  MoreInfoAnalytics: Decline' consent.txt || fail "consent: $(cat consent.txt)"

# The log lists the entry it can read, then names the game's own error.
"$save" log unknown.dat > log.txt || true
grep -q '^entry 1 at byte 0 ' log.txt || fail "first entry: $(cat log.txt)"
second=$(($(stat -c %s session_end.bin) + 24))
grep -qx "read error in entry 2 at byte $second: Transaction Read Error: Unknown Transaction" log.txt \
  || fail "unknown transaction: $(cat log.txt)"
! grep -q '^entry 3' log.txt || fail "read past the entry the game stops at"
# The dump of a partition copy is the record inside it.
"$save" dump Statistics_v6_A.dat 2> /dev/null > dump.txt
"$save" dump statistics.bin > payload.txt
cmp -s dump.txt payload.txt || fail "checked-file dump differs from the payload's"

# Help, for every tool and every sub-command, on standard output.
helps=(
  "$save --help" "$save help" "$save -h" "$content --help" "$content help" "$load --help"
)
for command in dump log reencode partitions checked; do
  helps+=("$save $command --help" "$save help $command" "$save $command help")
done
for command in compile decompile validate; do
  helps+=("$content $command --help" "$content help $command" "$content $command help")
done
for command in "${helps[@]}"; do
  $command > help.txt 2> err.txt || fail "$command: exit code $?"
  grep -q '^usage: ' help.txt || fail "$command: no usage on standard output: $(cat help.txt)"
  [ ! -s err.txt ] || fail "$command: wrote to standard error: $(cat err.txt)"
done

# The sample tutorial script compiles, decompiles and compiles again to the same blobs.
"$content" compile "$sample" -o sample.json
"$content" decompile sample.json -o again.txt
"$content" compile again.txt -o again.json
cmp -s sample.json again.json || fail "the sample does not come back the same"
grep -q '"sample_intro"' sample.json || fail "sample blocks: $(head -c 300 sample.json)"
echo "1 passed, 0 failed"
