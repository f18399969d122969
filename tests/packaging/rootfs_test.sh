#!/usr/bin/env bash
# The container's root file system, built from Debian packages by
# packaging/make-rootfs.sh (kept in BUILD_DIR/packaging/rootfs between runs),
# converts the bundled sample in a sandbox with no network, as the user
# slidora (uid 1000) with a read-only root: the movie is checked by the SWF
# peer, the report read by Node's JSON parser.
#
#   tests/packaging/rootfs_test.sh SOURCE_DIR BUILD_DIR NODE
#
# Exit 77 (skipped) where the sandbox cannot be made: no bwrap or mmdebstrap,
# or no user namespaces for this user.
set -euo pipefail

source_dir=$1
build=$2
node=$3
rootfs=$build/packaging/rootfs

skip() { echo "SKIPPED: $*"; exit 77; }
command -v bwrap >/dev/null || skip "bwrap is not installed (scripts/install-deps.sh installs bubblewrap)"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/install-deps.sh installs it)"
# mmdebstrap runs as root, or as a user in a namespace of subordinate ids.
if [ "$(id -u)" -ne 0 ] && ! grep -q "^$(id -un):" /etc/subuid 2>/dev/null; then
    skip "not root and no subordinate ids in /etc/subuid for mmdebstrap's unshare mode"
fi
bwrap --unshare-all --uid 1000 --gid 1000 --ro-bind / / true 2>/dev/null ||
    skip "no user namespaces here for bwrap (kernel.unprivileged_userns_clone or a container's seccomp forbids them)"

bash "$source_dir/packaging/make-rootfs.sh" "$rootfs" "$build"

work=$(mktemp -d "${TMPDIR:-/tmp}/slidora-rootfs-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
cp "$source_dir/samples/sample.fodp" "$work/in/"
# The sandbox's user owns the output folder, as a volume given to the container would be.
chmod 0777 "$work/out"

# As the image runs it: the root read-only, /tmp and the home folder empty
# and writable, the deck read-only, no network, no environment of the host.
sandbox() {
    bwrap --unshare-all --die-with-parent --new-session \
        --uid 1000 --gid 1000 \
        --ro-bind "$rootfs" / --proc /proc --dev /dev --tmpfs /tmp --tmpfs /home/slidora \
        --ro-bind "$work/in" /in --bind "$work/out" /out \
        --clearenv --setenv PATH /usr/local/bin:/usr/bin:/bin --setenv HOME /home/slidora \
        --chdir /home/slidora "$@"
}

# Who and where the conversion runs: not root, and only the loopback device.
identity=$(sandbox sh -c 'id -u; id -un; tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " "')
expected=$(printf '1000\nslidora\nlo')
[ "$identity" = "$expected" ] || { echo "FAIL: the sandbox is not as meant: $identity"; exit 1; }

status=0
sandbox slidora-cli convert /in/sample.fodp -o /out/sample.swf --report /out/sample.json \
    >"$work/stdout" 2>"$work/stderr" || status=$?
cat "$work/stdout" "$work/stderr"
[ "$status" -eq 0 ] || { echo "FAIL: slidora-cli ended with status $status"; exit 1; }

# The movie, by the independent checker.
"$node" "$source_dir/tests/peers/check-swf.mjs" "$work/out/sample.swf" ||
    { echo "FAIL: the movie is not valid"; exit 1; }
# The report, as a batch outside the sandbox reads it.
"$node" -e '
const fs = require("fs");
const r = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
const movie = fs.statSync(process.argv[2]).size;
const want = {ok: true, exitStatus: 0, deck: "/in/sample.fodp", movie: "/out/sample.swf",
              page: "/out/sample.htm", written: true, slides: 5, failure: null};
for (const [k, v] of Object.entries(want))
  if (r[k] !== v) { console.log(`FAIL: report ${k} is ${JSON.stringify(r[k])}, not ${JSON.stringify(v)}`); process.exit(1); }
if (r.bytes.movie !== movie) { console.log(`FAIL: report says ${r.bytes.movie} bytes, the movie has ${movie}`); process.exit(1); }
if (!(r.offices >= 1) || !(r.stage.width > 0)) { console.log("FAIL: report " + JSON.stringify(r)); process.exit(1); }
' "$work/out/sample.json" "$work/out/sample.swf"

# The Kubernetes Job's own script, as each of its pods runs it: index i
# converts line i + 1 of the list; a deck that fails still ends its index
# with status 0 once its report says why; a name that is no file of in/ is
# refused with no conversion.
script=$("$node" -e '
const YAML = require(process.argv[1] + "/node_modules/yaml");
const docs = YAML.parseAllDocuments(require("fs").readFileSync(process.argv[2], "utf8")).map((d) => d.toJS());
process.stdout.write(docs.find((d) => d.kind === "Job").spec.template.spec.containers[0].args[0]);
' "$source_dir/tests/peers" "$source_dir/packaging/k8s/convert-job.yaml")
mkdir -p "$work/decks/in" "$work/list"
chmod 0777 "$work/decks"
cp "$source_dir/samples/sample.fodp" "$source_dir/tests/decks/protected.odp" "$work/decks/in/"
printf 'sample.fodp\nprotected.odp\n../in/sample.fodp\n' > "$work/list/decks.txt"
pod() {
    bwrap --unshare-all --die-with-parent --new-session --uid 1000 --gid 1000 \
        --ro-bind "$rootfs" / --proc /proc --dev /dev --tmpfs /tmp --tmpfs /home/slidora \
        --bind "$work/decks" /decks --ro-bind "$work/list" /etc/slidora \
        --clearenv --setenv PATH /usr/local/bin:/usr/bin:/bin --setenv HOME /home/slidora \
        --setenv TMPDIR /tmp --setenv XDG_CACHE_HOME /tmp/cache --setenv JOB_COMPLETION_INDEX "$1" \
        --chdir /home/slidora /bin/sh -c "$script"
}
for index in 0 1 2; do
    pod_status[index]=0
    pod "$index" >"$work/pod-$index.txt" 2>&1 || pod_status[index]=$?
done
[ "${pod_status[*]}" = "0 0 2" ] || { echo "FAIL: the pods ended with ${pod_status[*]}, not 0 0 2"; cat "$work"/pod-*.txt; exit 1; }
grep -q "no file name of in/" "$work/pod-2.txt" || { echo "FAIL: index 2 did not say why"; cat "$work/pod-2.txt"; exit 1; }
"$node" "$source_dir/tests/peers/check-swf.mjs" "$work/decks/out/sample.swf" >/dev/null ||
    { echo "FAIL: the pod's movie is not valid"; exit 1; }
"$node" -e '
const fs = require("fs");
const ok = JSON.parse(fs.readFileSync(process.argv[1] + "/sample.json", "utf8"));
const refused = JSON.parse(fs.readFileSync(process.argv[1] + "/protected.json", "utf8"));
if (!ok.ok || ok.offices !== 1) { console.log("FAIL: the pod report of sample " + JSON.stringify(ok)); process.exit(1); }
if (refused.ok || refused.failure.kind !== "password") { console.log("FAIL: the pod report of protected " + JSON.stringify(refused)); process.exit(1); }
if (fs.readdirSync(process.argv[1]).length !== 2) { console.log("FAIL: reports " + fs.readdirSync(process.argv[1])); process.exit(1); }
' "$work/decks/reports"

# A pod stopped (past its deadline, evicted): the runtime sends SIGTERM to
# the container's first process, the Job's shell, which hands it on; the
# run reports itself interrupted, and the pod fails as the run did.
"$build/tests/make_long_deck" "$work/decks/in/long.fodp" 400
printf 'long.fodp\n' > "$work/list/decks.txt"
info=$work/pod-info.json
bwrap --unshare-all --die-with-parent --new-session --as-pid-1 --info-fd 3 --uid 1000 --gid 1000 \
    --ro-bind "$rootfs" / --proc /proc --dev /dev --tmpfs /tmp --tmpfs /home/slidora \
    --bind "$work/decks" /decks --ro-bind "$work/list" /etc/slidora \
    --clearenv --setenv PATH /usr/local/bin:/usr/bin:/bin --setenv HOME /home/slidora \
    --setenv TMPDIR /tmp --setenv XDG_CACHE_HOME /tmp/cache --setenv JOB_COMPLETION_INDEX 0 \
    --chdir /home/slidora /bin/sh -c "$script" >"$work/pod-stopped.txt" 2>&1 3>"$info" &
bwrap_pid=$!
first=""
for _ in $(seq 600); do
    first=$(sed -n 's/.*"child-pid": *\([0-9]*\).*/\1/p' "$info" 2>/dev/null)
    # The office of the pod's own session is up: the conversion is under way.
    [ -n "$first" ] && pgrep -s "$first" soffice >/dev/null && break
    sleep 0.2
done
[ -n "$first" ] && pgrep -s "$first" soffice >/dev/null ||
    { echo "FAIL: the stopped pod's office never started"; cat "$work/pod-stopped.txt"; exit 1; }
kill -TERM "$first"
stopped=0
wait "$bwrap_pid" || stopped=$?
[ "$stopped" -eq 143 ] || { echo "FAIL: the stopped pod ended with $stopped, not 143"; cat "$work/pod-stopped.txt"; exit 1; }
"$node" -e '
const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
if (r.ok || r.failure.kind !== "interrupted" || r.failure.signal !== "SIGTERM" || r.written)
  { console.log("FAIL: the stopped pod report " + JSON.stringify(r)); process.exit(1); }
' "$work/decks/reports/long.json"
[ ! -e "$work/decks/out/long.swf" ] || { echo "FAIL: the stopped pod left a movie"; exit 1; }

owner=$(stat -c %u "$work/out/sample.swf")
echo "PASS: converted offline as uid 1000 (files owned by uid $owner outside), movie and report checked; the Job's script converted its indexes and reported its stop"
