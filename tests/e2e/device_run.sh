#!/usr/bin/env bash
# The device's own files across starts: the first start stores the Medium frame-rate level in
# settings.dat; switches stored there (music and effects off, level High) apply at every later
# start and stay as they are. Going to the background schedules the daily reminders of the
# content at their clock times, recorded by the platform and shown in the report; coming back
# cancels them, and quitting (which goes to the background first) schedules them once more.
source "$(dirname "$0")/prelude.sh"
game=$1
content=$2
cd "$work"

device() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1]))["device"]; print(sys.argv[2] % d)' "$@"; }
bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

"$game" --headless --seconds 3 --data-dir data --report first.json > first-log.txt
[ "$(bytes data/settings.dat)" = "01 00 00 00 00 00 00 00 00 01 00 00 00" ] \
  || fail "first start settings.dat: $(bytes data/settings.dat)"
[ "$(device first.json '%(musicVolumeDb)s %(sfxVolumeDb)s %(targetFrameRate)s')" = "0.0 0.0 60" ] \
  || fail "first start: $(device first.json '%s')"

# Music and effects off, level High (the headless display runs at 60 Hz).
printf '\x01\x00\x00\x00\x01\x01\x00\x00\x00\x02\x00\x00\x00' > data/settings.dat
for run in second third; do
  "$game" --headless --seconds 3 --data-dir data --report $run.json > $run-log.txt
  [ "$(device $run.json '%(musicVolumeDb)s %(sfxVolumeDb)s %(targetFrameRate)s')" = "-144.0 -144.0 60" ] \
    || fail "$run start: $(device $run.json '%s')"
  [ "$(bytes data/settings.dat)" = "01 00 00 00 01 01 00 00 00 02 00 00 00" ] \
    || fail "$run start changed settings.dat: $(bytes data/settings.dat)"
done

printf 'wait 3\npause\nwait 1\nquit\n' > background.txt
"$game" --headless --data-dir data --script background.txt --report background.json > background-log.txt
printf 'wait 3\npause\nwait 1\nresume\nwait 1\nquit\n' > resumed.txt
"$game" --headless --data-dir data --script resumed.txt --report resumed.json > resumed-log.txt
python3 - "$content/balancing/global.json" background.json resumed.json "$content/languages/EN.json" <<'CHECK' || fail "notifications"
import datetime, json, sys
entries = json.load(open(sys.argv[1]))["notifications"]["notifications"]
# A reminder's text is a key of the authored texts; every start shows English.
english = json.load(open(sys.argv[4]))
report = json.load(open(sys.argv[2]))["device"]["notifications"]
# Headless runs keep local time in UTC; the trip to the background came 3 s after the start.
now = datetime.datetime.utcnow()
midnight = now.replace(hour=0, minute=0, second=0, microsecond=0)
expected = []
for e in entries:
    t = e["time"]
    moment = midnight + datetime.timedelta(days=t.get("days", 0), hours=t.get("hours", 0),
                                           minutes=t.get("minutes", 0), seconds=t.get("seconds", 0))
    if moment > now:
        expected.append(("daily", "Varnok Tower", english[e["text"]], moment.strftime("%Y-%m-%d %H:%M:%S.0000000")))
got = [(n["channel"], n["title"], n["text"], n["fireUtc"]) for n in report]
if got != expected:
    sys.exit("scheduled %s, expected %s" % (got, expected))
# Quitting goes to the background too, and schedules the reminders again; the return before it
# cancelled the first ones, so each is pending once.
resumed = json.load(open(sys.argv[3]))["device"]["notifications"]
again = [(n["channel"], n["title"], n["text"], n["fireUtc"]) for n in resumed]
if again != expected:
    sys.exit("after coming back and quitting: %s, expected %s" % (again, expected))
CHECK
grep -q 'Schedule Notification .* to appear at ' background-log.txt || fail "no schedule log line"
if [ "$(device background.json '%(notifications)s')" != "[]" ]; then
  grep -q 'Cancelling [1-9][0-9]* notification(s)' resumed-log.txt || fail "coming back cancelled nothing"
fi
echo "1 passed, 0 failed"
