#!/bin/bash
# The mail package's Send road against a shell pipeline doing the same work, in one run, for two
# sets: mixed files (large random, text and small files; 200 MB) and many files of 1 KiB (5,000).
# Ours: the road with the stand-in mail client answering at once (encryption, the cabinet holding
# the self-decrypting program, the hand-over, which stores the mail base64-encoded, and the
# clean-up); the encryption and the builder are also timed alone, the rest of the road is the
# hand-over and the clean-up. Theirs: `cp -r` of the files, `tar c | gzip -3 | openssl enc
# -aes-128-cbc` of the copy, `gcab -c` of the result (left out, and said so, when gcab is not
# installed: apt-get install gcab) and `shred -n1 -u` of the copies. Prints each side's steps
# with their shares and the ratio ours / theirs (above 1: ours is slower). Ours runs under Wine
# (its start is not counted), theirs natively; and the road against 7za.exe packing the same
# files under the same Wine (bench/setup-peers.sh), the fair peer for per-file work.
#   bench/run-mail.sh [megabytes] [small files]
set -euo pipefail
MEGABYTES="${1:-200}"
SMALL="${2:-5000}"
BENCH_NEEDS="openssl"
. "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh" mail_bench

# The road's wait dialog needs a display: a private Xvfb when none is set.
source "$ROOT/scripts/xvfb.sh"
work="$(mktemp -d "$ROOT/build/mail-bench.XXXXXX")"
trap 'rm -rf "$work"; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null' EXIT
field() { echo "$1" | awk -v n="$2" '$1 == n {print $2}'; }
ratio() { echo "scale=2; $1 / $2" | bc; }
timed() { printf '%.3f' "$(seconds "$@")"; }
share() { echo "scale=0; 100 * $1 / $2" | bc; }

python3 - "$work/mixed" "$MEGABYTES" "$work/small" "$SMALL" <<'PY'
import os, random, sys
mixed, megabytes, small, count = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
rng = random.Random(7)
words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(3000)]
def text(size):
    out = " ".join(rng.choice(words) for _ in range(size // 5)).encode()
    return (out * (size // max(len(out), 1) + 1))[:size]
# a cycle of kinds: large random (pictures, archives: 8 MiB, smaller for small sets), a document,
# a half-random file, small texts
large = max(256 << 10, min(8 << 20, (megabytes << 20) // 25))
kinds = [(large, "bin", lambda n: os.urandom(n)), (large // 8, "txt", text),
         (64 << 10, "dat", lambda n: os.urandom(n // 2) + text(n - n // 2)), (4 << 10, "txt", text)]
left, i = megabytes << 20, 0
while left > 0:
    size, ext, make = kinds[i % len(kinds)]
    size = min(size, left)
    folder = os.path.join(mixed, "d%02d" % (i % 8))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.%s" % (i, ext)), "wb") as out:
        out.write(make(size))
    left, i = left - size, i + 1
for i in range(count):
    folder = os.path.join(small, "d%02d" % (i * 20 // count))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.txt" % i), "wb") as out:
        out.write(os.urandom(512) + text(512))
PY

echo "build: $ARCH under Wine; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
gcab=""
if have_peer gcab "the pipeline has no cabinet step"; then gcab="$(command -v gcab)"; fi
sevenza_here=0
if have_sevenza "no same-Wine peer"; then sevenza_here=1; fi
for set in mixed small; do
  size="$(du -sm "$work/$set" | cut -f1) MB, $(find "$work/$set" -type f | wc -l) files"
  mkdir -p "$work/ours-$set"
  ours="$(run_bench mail_bench.exe "$(win "$work/$set")" "$(win "$work/ours-$set")")"
  encrypt="$(field "$ours" mail-encrypt)" build="$(field "$ours" mail-build)" road="$(field "$ours" mail-road)"
  rest="$(printf '%.3f' "$(echo "$road - $encrypt - $build" | bc)")"
  if [ "$(echo "$rest < 0" | bc)" = 1 ]; then rest=0; fi
  rm -rf "$work/ours-$set"

  copy="$(timed cp -r "$work/$set" "$work/copy-$set")"
  pack="$(timed sh -c "tar c -C '$work' 'copy-$set' | gzip -3 | openssl enc -aes-128-cbc -pbkdf2 -pass pass:P -out '$work/$set.enc'")"
  cab=0
  if [ -n "$gcab" ]; then cab="$(timed "$gcab" -c "$work/$set.cab" "$work/$set.enc")"; fi
  wipe="$(timed sh -c "find '$work/copy-$set' -type f -exec shred -n1 -u {} + && rm -r '$work/copy-$set'")"
  theirs="$(printf '%.3f' "$(echo "$copy + $pack + $cab + $wipe" | bc)")"
  rm -f "$work/$set.enc" "$work/$set.cab"

  echo "$set ($size): road $road s, pipeline $theirs s, ratio $(ratio "$road" "$theirs")"
  if [ "$sevenza_here" = 1 ]; then
    packed="$(sevenza_seconds sh -c "cd '$work/$set' && '$ROOT/cmake/wine-run-$ARCH.sh' '$SEVENZA' a -pP -mhe=on -mx=1 '$(win "$work/$set.7z")' .")"
    echo "  same Wine: 7za.exe a (AES, encrypted headers) $packed s, ratio road / 7za.exe $(ratio "$road" "$packed") (its program start taken off)"
    rm -f "$work/$set.7z"
  fi
  echo "  ours: encryption $encrypt s ($(share "$encrypt" "$road")%), cabinet and program $build s" \
       "($(share "$build" "$road")%), hand-over and clean-up $rest s ($(share "$rest" "$road")%)," \
       "mail stored $(field "$ours" mail-stored) bytes"
  echo "  theirs: cp -r $copy s ($(share "$copy" "$theirs")%), tar|gzip|openssl $pack s ($(share "$pack" "$theirs")%)," \
       "$( [ -n "$gcab" ] && echo "gcab $cab s ($(share "$cab" "$theirs")%)," || echo "no gcab,") shred $wipe s ($(share "$wipe" "$theirs")%)"
done
