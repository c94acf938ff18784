#!/usr/bin/env bash
# Installs the .deb on a clean Debian 12 system and starts the program there as the menu
# would, under Xvfb: a minimal root made by debootstrap, the package installed into it
# with apt-get (which fetches its dependencies from Debian) and checked to have brought
# no Open MPI, then the desktop entry's Exec line run by an ordinary user, a screenshot
# taken and the user's data folder checked, then the command-line programs run; then
# starts by a user named zipporah (also with XDG_DATA_HOME holding "tmp") and by a user
# whose home cannot be written, which must run (the last read-only); last
# the package kestroplay-mpi found beside PACKAGE.deb is installed and kestro-makelib
# run under mpirun. Needs
# root, debootstrap and Debian's package registry; takes a few minutes, so it is not
# among the tests of the test command. A ROOT that does not exist is made afresh; an
# existing one is reused, which is quicker but no longer clean.
#
#   packaging/clean_root_test.sh PACKAGE.deb ROOT [SCREENSHOT.png]
set -euo pipefail
package=$(realpath "$1")
root=$2
shot=${3:-clean-root.png}
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
command -v debootstrap > /dev/null || apt-get install -y -qq debootstrap > /dev/null

fresh=no
if [ ! -x "$root/bin/bash" ]; then
  fresh=yes
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > "$root.debootstrap.log"
fi
mounted=()
cleanup() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done; }
trap cleanup EXIT
for point in proc sys dev dev/pts; do
  if ! mountpoint -q "$root/$point"; then
    if [ "$point" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind "/$point" "$root/$point"; fi
    mounted+=("$root/$point")
  fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/root/kestroplay.deb"
mpi_package=$(ls "$(dirname "$package")"/kestroplay-mpi_*.deb 2> /dev/null | head -n 1)
[ -n "$mpi_package" ] && cp "$mpi_package" "$root/root/kestroplay-mpi.deb"

# What an ordinary user does after the install: start the program from the desktop
# entry's Exec line under Xvfb and openbox, take a screenshot, and use the command-line
# programs, kestro-makelib also under mpirun.
cat > "$root/tmp/as-player.sh" << 'AS_PLAYER'
set -euo pipefail
cd
rm -rf .local/share/KestroPlay one two shot.png
# Xvfb picks a free display: the host's X servers share the abstract socket names.
Xvfb -displayfd 3 -screen 0 1024x768x24 3> display 2> xvfb.log & xvfb=$!
for _ in $(seq 50); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=:$(cat display)
openbox > /dev/null 2>&1 & openbox=$!
sleep 1
$(sed -n 's/^Exec=//p' /usr/share/applications/kestroplay.desktop) > kestroplay.log 2>&1 & program=$!
sleep 6
import -window root shot.png
alive=yes; kill -0 $program 2> /dev/null || alive=no
kill $program $openbox $xvfb 2> /dev/null || true
echo "running after 6 s: $alive"
test $alive = yes
echo "the user's data folder: $(ls .local/share/KestroPlay | tr '\n' ' ')"
cmp .local/share/KestroPlay/Library.bin /usr/share/kestroplay/Library.bin

for program in kestro-scan kestro-compare kestro-convert kestro-makelib; do $program --version | head -1; done
kestro-makelib --deals 3 --seed 4 --folder one --threads 2 | tail -1
kestro-scan --folder one | tail -1
AS_PLAYER

# A cluster user: kestro-makelib under mpirun, through the MPI build.
cat > "$root/tmp/as-cluster-user.sh" << 'AS_CLUSTER_USER'
set -euo pipefail
cd
mpirun -np 2 --oversubscribe kestro-makelib --deals 3 --seed 4 --folder two --threads 1 | tail -1
cmp one/Library.bin two/Library.bin
AS_CLUSTER_USER

# Users whose folders the archive check used to take for an archive, and one whose
# home cannot be written: each gets a running program, the last a read-only one.
cat > "$root/tmp/as-other-user.sh" << 'AS_OTHER_USER'
set -euo pipefail
status=0
said=$(QT_QPA_PLATFORM=offscreen timeout 5 kestroplay 2>&1 > /dev/null) || status=$?
echo "$(id -un): $said"
test $status -eq 124
if grep -q 'neither "tmp" nor "zip"' <<< "$said"; then exit 1; fi
AS_OTHER_USER

chroot "$root" /usr/bin/env FRESH=$fresh /bin/bash -euo pipefail -c '
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
apt-get update -qq
apt-get install -y -qq --reinstall ./root/kestroplay.deb > /dev/null
kestroplay --version
kestroplay --help | head -1
apt-get install -y -qq --no-install-recommends xvfb openbox imagemagick desktop-file-utils > /dev/null
desktop-file-validate /usr/share/applications/kestroplay.desktop
id player > /dev/null 2>&1 || useradd -m player
if [ "$FRESH" = yes ] && dpkg-query -W -f "\${Package}\n" | grep -Ei "openmpi|libpmix|libucx|libfabric"; then
  echo "the desktop package brought Open MPI" >&2
  exit 1
fi
su player -c "bash /tmp/as-player.sh"
id zipporah > /dev/null 2>&1 || useradd -m zipporah
su zipporah -c "bash /tmp/as-other-user.sh"
su zipporah -c "XDG_DATA_HOME=/home/zipporah/mytmpdata bash /tmp/as-other-user.sh"
id readonly > /dev/null 2>&1 || useradd -m readonly
rm -rf /home/readonly/.local
chmod 555 /home/readonly
su readonly -c "bash /tmp/as-other-user.sh" | tee /tmp/readonly.log
grep -q "Permission denied" /tmp/readonly.log
grep -q "results cannot be kept" /tmp/readonly.log
if [ -f /root/kestroplay-mpi.deb ]; then
  apt-get install -y -qq --reinstall ./root/kestroplay-mpi.deb > /dev/null
  su player -c "bash /tmp/as-cluster-user.sh"
fi
'
cp "$root/home/player/shot.png" "$shot"
echo "installed without Open MPI and started on a clean Debian 12 root; screenshot in $shot"
