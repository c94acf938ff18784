#!/usr/bin/env bash
# Makes the Debian packages of the build (cpack, into a folder of its own) and checks
# them as Debian does: lintian reports no error and no warning (an override must say
# its reason in a comment line above it); the binaries are stripped and built with the
# hardening flags; the desktop package neither holds the MPI build nor depends, even
# through its dependencies' dependencies, on Open MPI, while kestroplay-mpi depends on
# Open MPI and on the desktop package of its version. Exit 77 (skipped) without lintian.
#
#   lintian_test.sh BUILD CPACK
set -euo pipefail
build=$1
cpack=$2
for tool in lintian dpkg-deb readelf apt-cache; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

out=$build/package-test
rm -rf "$out"
(cd "$build" && "$cpack" -G DEB -B "$out") > "$out.log" 2>&1 || { cat "$out.log"; exit 1; }
main=$(ls "$out"/kestroplay_*.deb)
mpi=$(ls "$out"/kestroplay-mpi_*.deb 2> /dev/null || true)
packages=("$main")
[ -n "$mpi" ] && packages+=("$mpi")

# lintian itself: errors and warnings fail, the informational tags are shown.
report=$(lintian --display-info --tag-display-limit 0 "${packages[@]}" 2>&1 | grep -v 'running with root privileges' || true)
echo "$report"
if grep -q '^[EW]: ' <<< "$report"; then fail "lintian reports errors or warnings"; fi
if grep -q 'hardening-no-' <<< "$report"; then fail "a binary lacks a hardening feature"; fi

for package in "${packages[@]}"; do
  name=$(dpkg-deb -f "$package" Package)
  tree=$out/$name
  dpkg-deb -x "$package" "$tree"
  # Every override says why.
  overrides=$tree/usr/share/lintian/overrides/$name
  if [ -f "$overrides" ]; then
    awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next } { if (!reason) { print; bad = 1 } }
         END { exit bad }' "$overrides" || fail "$name: an override without a reason"
  fi
  for binary in $(find "$tree/usr/bin" "$tree/usr/lib" -type f -perm -u+x 2> /dev/null); do
    [ "$(head -c 4 "$binary")" = $'\x7fELF' ] || continue
    sections=$(readelf -W -S "$binary") dynamic=$(readelf -W -d "$binary") headers=$(readelf -W -l "$binary")
    symbols=$(readelf -W --dyn-syms "$binary")
    grep -q '\.debug_\|\.symtab' <<< "$sections" && fail "$binary is not stripped"
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<< "$dynamic" || fail "$binary is not bound at load (-z now)"
    grep -q GNU_RELRO <<< "$headers" || fail "$binary has no read-only relocations (-z relro)"
    grep -q __stack_chk_fail <<< "$symbols" || fail "$binary has no stack protector"
  done
  [ -s "$tree/usr/share/doc/$name/copyright" ] || fail "$name has no copyright file"
  [ -s "$tree/usr/share/doc/$name/changelog.Debian.gz" ] || fail "$name has no changelog.Debian.gz"
done

# The desktop package and Open MPI: its own dependencies, and all they need in turn.
depends=$(dpkg-deb -f "$main" Depends)
echo "kestroplay depends on: $depends"
grep -qi 'mpi' <<< "$depends" && fail "kestroplay depends on MPI: $depends"
contents=$(dpkg-deb -c "$main")
grep -q 'kestro-makelib-mpi\|kestro-simulate-mpi' <<< "$contents" && fail "kestroplay holds an MPI build"
grep -q '\./usr/bin/kestro-makelib$' <<< "$contents" || fail "kestroplay lacks kestro-makelib"
grep -q '\./usr/bin/kestro-simulate$' <<< "$contents" || fail "kestroplay lacks kestro-simulate"
grep -q '\./usr/bin/kestro-session$' <<< "$contents" || fail "kestroplay lacks kestro-session"
grep -q '\./usr/share/doc/kestroplay/examples/slurm_makelib.sh$' <<< "$contents" || fail "the batch script is not an example"
names=$(sed 's/([^)]*)//g; s/|/,/g' <<< "$depends" | tr ',' '\n' | tr -d ' ' | grep -v '^$')
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $names 2> /dev/null | grep -v '^ ' | sort -u)
[ -n "$closure" ] || fail "apt-cache knows none of kestroplay's dependencies"
if grep -Eq '^(libopenmpi|openmpi|libpmix|libucx|libfabric)' <<< "$closure"; then
  fail "kestroplay pulls in Open MPI: $(grep -E '^(libopenmpi|openmpi|libpmix|libucx|libfabric)' <<< "$closure" | tr '\n' ' ')"
fi

if [ -n "$mpi" ]; then
  mpiDepends=$(dpkg-deb -f "$mpi" Depends)
  echo "kestroplay-mpi depends on: $mpiDepends"
  version=$(dpkg-deb -f "$main" Version)
  grep -q "kestroplay (= $version)" <<< "$mpiDepends" || fail "kestroplay-mpi does not depend on kestroplay $version"
  grep -q 'openmpi-bin' <<< "$mpiDepends" || fail "kestroplay-mpi does not depend on openmpi-bin"
  grep -q 'libopenmpi' <<< "$mpiDepends" || fail "kestroplay-mpi does not depend on the Open MPI library"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "lintian accepts ${#packages[@]} package(s); every check passed"
