#!/bin/sh
# The tests leave the user's own files alone: a user's home with the program's settings and a
# keyring folder, and settings named by XDG_CONFIG_HOME; the tests that keep a choice in the
# settings (the vehicle dialog's 자동(A)) and those that make a keyring run as ctest starts them;
# afterwards nothing there has changed. The check itself notices a file written there.
set -u
src=${PELMORA_SOURCE_DIR:?}
build=$(cd "${PELMORA_BIN_DIR:?}/.." && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-userfiles.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

user="$work/user"
mkdir -p "$user/.config/Pelmora" "$user/.local/share/keyrings" "$user/.cache"
printf '[FBCar_save]\nAutoCode=0\n' >"$user/.config/Pelmora/Pelmora.ini"
printf 'keyring of the user\n' >"$user/.local/share/keyrings/login.keyring"
export HOME="$user" XDG_CONFIG_HOME="$user/.config"
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME PELMORA_HOME PELMORA_LOCK_DIR
seen="$work/seen"
bash "$src/scripts/user-files.sh" list "$seen" "$build" "$src" || exit 1

# The tests as ctest starts them: their command, folder and environment, without ctest's logs.
(cd "$build" && ctest --show-only=json-v1 -R '^(masterdata/tst_car|masterdata/tst_carsel|core/tst_keyring)$') \
    >"$work/tests.json" || { echo "FAIL: ctest lists no tests"; exit 1; }
python3 - "$work/tests.json" <<'PY' || exit 1
import json, os, subprocess, sys
tests = json.load(open(sys.argv[1]))["tests"]
if len(tests) != 3:
    sys.exit("FAIL: expected three tests, ctest lists %d" % len(tests))
for t in tests:
    env = dict(os.environ)
    cwd = None
    for p in t.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            env.update(v.split("=", 1) for v in p["value"])
        if p["name"] == "WORKING_DIRECTORY":
            cwd = p["value"]
    r = subprocess.run(t["command"], env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        sys.stdout.write(r.stdout.decode(errors="replace")[-4000:])
        sys.exit("FAIL: %s failed" % t["name"])
PY

if ! bash "$src/scripts/user-files.sh" check "$seen" "$build" "$src"; then
    echo "FAIL: a test wrote into the user's folders"
    exit 1
fi
printf 'AutoCode=1\n' >>"$user/.config/Pelmora/Pelmora.ini"
if bash "$src/scripts/user-files.sh" check "$seen" "$build" "$src" 2>/dev/null; then
    echo "FAIL: the check did not notice a changed settings file"
    exit 1
fi
echo "PASS"
