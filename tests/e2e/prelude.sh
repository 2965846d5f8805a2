# Sourced first by every e2e script: strict mode, a scratch folder "$work" removed at exit, and
# fail, which names what went wrong and ends the script with exit code 1.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
