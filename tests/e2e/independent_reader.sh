# Reads the game's checked files and transaction log with coreutils alone (od, dd, md5sum), as a
# second implementation of the formats would: a partition copy is length (signed 32-bit
# little-endian), payload, MD5 of the payload; a log entry is length, payload, length again, MD5 of
# everything before it. Sourced by the end-to-end scripts.

# The signed 32-bit little-endian number at byte OFFSET of FILE.
int32_at() { od -An -t d4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
# LENGTH bytes at OFFSET of FILE as lower-case hex.
hex_at() { od -An -v -t x1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
md5_of() { dd if="$1" bs=1 skip="$2" count="$3" status=none | md5sum | cut -d' ' -f1; }

# Succeeds when FILE is a valid checked copy.
check_copy() {
  local file=$1 size length
  size=$(stat -c %s "$file")
  [ "$size" -ge 20 ] || { echo "$file: $size bytes, shorter than a checked file"; return 1; }
  length=$(int32_at "$file" 0)
  [ "$length" -ge 0 ] && [ $((length + 20)) -le "$size" ] || { echo "$file: bad length $length"; return 1; }
  [ "$(md5_of "$file" 4 "$length")" = "$(hex_at "$file" $((4 + length)) 16)" ] \
    || { echo "$file: the digest does not match"; return 1; }
}

# Prints the number of entries of the log FILE; fails on a bad entry.
count_log_entries() {
  local file=$1 size offset=0 count=0 length
  size=$(stat -c %s "$file")
  while [ "$offset" -lt "$size" ]; do
    length=$(int32_at "$file" "$offset")
    [ "$length" -ge 0 ] && [ $((offset + length + 24)) -le "$size" ] \
      || { echo "$file: bad entry at $offset"; return 1; }
    [ "$(int32_at "$file" $((offset + 4 + length)))" = "$length" ] \
      || { echo "$file: lengths differ at $offset"; return 1; }
    [ "$(md5_of "$file" "$offset" $((length + 8)))" = "$(hex_at "$file" $((offset + 8 + length)) 16)" ] \
      || { echo "$file: the digest of the entry at $offset does not match"; return 1; }
    offset=$((offset + length + 24))
    count=$((count + 1))
  done
  echo "$count"
}
