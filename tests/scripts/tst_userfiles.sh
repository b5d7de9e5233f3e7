#!/bin/sh
# The tests leave the user's own files alone: a user's home with a keyring folder, and the
# program's settings where XDG_CONFIG_HOME points (away from ~/.config); the tests that keep a
# choice in the settings (the vehicle dialog's 자동(A)) and those that make a keyring run as ctest
# starts them; afterwards nothing there has changed. Then the check itself: what other programs
# write into the home passes (Qt's file-dialog settings and the desktop keyring among them), a
# write into the program's settings or program folder fails, is named with what happened to
# it, and the message says that the program, if it was used meanwhile, may be the writer.
set -u
src=${PELMORA_SOURCE_DIR:?}
build=$(cd "${PELMORA_BIN_DIR:?}/.." && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-userfiles.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

user="$work/user"
mkdir -p "$work/config/Pelmora" "$user/.config" "$user/.local/share/keyrings" "$user/.cache"
printf '[FBCar_save]\nAutoCode=0\n' >"$work/config/Pelmora/Pelmora.ini"
printf 'keyring of the user\n' >"$user/.local/share/keyrings/login.keyring"
export HOME="$user" XDG_CONFIG_HOME="$work/config"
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

# The check itself, one write at a time between a list and a check: $1 runs in the window.
# Leaves what the check said in $work/said.
window() {
    bash "$src/scripts/user-files.sh" list "$seen" "$build" "$src" || exit 1
    eval "$1"
    bash "$src/scripts/user-files.sh" check "$seen" "$build" "$src" 2>"$work/said"
}
fail=0

# What other programs write into a home while the tests run passes.
others='printf "ls\n" >>"$HOME/.bash_history"
mkdir -p "$HOME/.cache/thumbnails/normal" && printf png >"$HOME/.cache/thumbnails/normal/x.png"
printf "<xbel/>\n" >"$HOME/.local/share/recently-used.xbel"
mkdir -p "$HOME/.cache/browser/cache2" && printf x >"$HOME/.cache/browser/cache2/entry"
printf x >"$HOME/.cache/made-and-removed" && rm "$HOME/.cache/made-and-removed"
mkdir -p "$XDG_CONFIG_HOME/dconf" && printf x >"$XDG_CONFIG_HOME/dconf/user"
printf x >"$XDG_CONFIG_HOME/mimeapps.list"
mkdir -p "$HOME/.local/share/gvfs-metadata" && printf x >"$HOME/.local/share/gvfs-metadata/home"
printf "[FileDialog]\\nlastVisited=/tmp\\n" >"$XDG_CONFIG_HOME/QtProject.conf"
printf x >"$HOME/.config/QtProject.conf"
printf changed >>"$HOME/.local/share/keyrings/login.keyring"
printf x >"$HOME/.local/share/keyrings/Default_keyring.keyring"
mkdir -p "$HOME/.local/share/kwalletd" && printf x >"$HOME/.local/share/kwalletd/kdewallet.kwl"'
if ! window "$others"; then
    cat "$work/said"
    echo "FAIL: the check failed for other programs' writes into the home"
    fail=1
fi

# A write into the program's own places fails, naming the file: the file, what happened to
# it, then the command.
export PELMORA_HOME="$user/pelmora-home"
mkdir -p "$PELMORA_HOME/DBS"
while IFS='|' read -r name what command; do
    [ -n "$name" ] || continue
    name=$(eval "realpath -m \"$name\"")
    if window "$command"; then
        echo "FAIL: the check did not notice $name"
        fail=1
    elif ! grep -qxF "  $name ($what)" "$work/said"; then
        cat "$work/said"
        echo "FAIL: the check did not name $name as $what"
        fail=1
    elif ! grep -q "If Pelmora or one of its tools was used meanwhile" "$work/said"; then
        cat "$work/said"
        echo "FAIL: the check did not say that the program itself may have written $name"
        fail=1
    fi
done <<'OWN'
$XDG_CONFIG_HOME/Pelmora/Pelmora.ini|changed|printf 'AutoCode=1\n' >>"$XDG_CONFIG_HOME/Pelmora/Pelmora.ini"
$XDG_CONFIG_HOME/Pelmora/dbkey|made|printf key >"$XDG_CONFIG_HOME/Pelmora/dbkey"
$HOME/.config/Pelmora/Pelmora.ini|made|mkdir -p "$HOME/.config/Pelmora" && printf x >"$HOME/.config/Pelmora/Pelmora.ini"
$HOME/.local/share/Pelmora/FormIni/FBCar_admin.ini|made|mkdir -p "$HOME/.local/share/Pelmora/FormIni" && printf x >"$HOME/.local/share/Pelmora/FormIni/FBCar_admin.ini"
$PELMORA_HOME/DBS/dbMain.mdb|made|printf x >"$PELMORA_HOME/DBS/dbMain.mdb"
$HOME/.local/share/Kestrova/Tamrisk|made|mkdir -p "$HOME/.local/share/Kestrova" && printf x >"$HOME/.local/share/Kestrova/Tamrisk"
$XDG_CONFIG_HOME/Pelmora/Pelmora.ini|removed|rm "$XDG_CONFIG_HOME/Pelmora/Pelmora.ini"
OWN
[ "$fail" = 0 ] || exit 1
echo "PASS"
