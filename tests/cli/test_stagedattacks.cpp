#include "toolrun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ostream>
#include <string>

#include <unistd.h>

namespace frostloom {
namespace {

using toolrun::runShell;
using toolrun::ToolRun;

// The attacks on frostloom-gen that take more than a directory to stage: a file system of their
// own (FAT and exFAT through FUSE, as a kernel may have no driver for them; an ext4 image on a
// tmpfs too small for it; a full tmpfs; a read-only bind mount), a non-blocking standard output,
// other runs at once, names at the system's limit. The attacks a plain directory stages are in
// GenToolAttack, the writer's own cases (ACLs, modes, umasks, FIFOs, bind mounts) in the output
// suite, the window's in the ui suite.
//
// Each row is one script, run in the test's own directory with $GEN the tool and $GOLDEN the
// seed-1 tile. It proves what it stages and exits 0, or exits 77 with the reason it cannot be
// staged here (a tool or a driver missing), or fails with what it found. What it mounts it
// undoes on its way out, however it ends.
struct StagedAttack
{
    const char *name;
    bool mounts;       // only root may run it, in a mount namespace of its own
    const char *setup; // what it stands on, where that needs more than the directory
    const char *attack;
};

void PrintTo(const StagedAttack &c, std::ostream *os)
{
    *os << c.name;
}

constexpr char kPrelude[] = R"sh(
PATH=$PATH:/usr/sbin:/sbin
fail() { echo "$*" >&2; exit 1; }
skip() { echo "$*" >&2; exit 77; }
need() {
    for tool in "$@"; do
        command -v "$tool" > /dev/null 2>&1 || skip "$tool is not installed"
    done
}
# Steps that undo what the script set up, the last set up undone first.
undo=:
on_exit() { undo="$1 > /dev/null 2>&1; $undo"; }
trap 'eval "$undo"' EXIT
trap 'exit 1' INT TERM HUP
# The tool with its lines in out and its messages in err; its exit status in $status.
gen() { "$GEN" "$@" > out 2> err; status=$?; }
expect() {
    [ "$status" = "$1" ] || fail "exit status $status, not $1: $(cat err)"
    if [ -z "$2" ]; then
        [ ! -s err ] || fail "said: $(cat err)"
    else
        grep -qF -- "$2" err || fail "no \"$2\" in: $(cat err)"
    fi
}
# Each file a line in out names is a whole tile.
claimed_tiles_whole() {
    for name in $(awk '{ print $5 }' out); do
        [ "$(wc -c < "$name")" = 3126 ] || fail "$name is not whole"
    done
}
)sh";

// A FAT or exFAT file system, mounted on m, takes names that differ in case for one file.
constexpr char kCaseChecks[] = R"sh(
gen --seed 1 --tile m/A.bmp --preview m/a.bmp
expect 2 '--tile "m/A.bmp" and --preview "m/a.bmp" name the same file'
gen --count 2 --seed 1 --tile 'm/X%d.bmp' --preview 'm/x%d.bmp'
expect 2 '--tile "m/X1.bmp" and --preview "m/x1.bmp" name the same file'
[ -z "$(ls -A m)" ] || fail "written: $(ls -A m)"
# Names that differ in more than case are two files there, as anywhere.
gen --seed 1 --tile m/A.bmp --preview m/b.bmp
expect 0 ""
cmp m/A.bmp "$GOLDEN" || fail "m/A.bmp is not the tile"
)sh";

class GenToolStagedAttack : public testing::TestWithParam<StagedAttack>
{
};

TEST_P(GenToolStagedAttack, FailsSafelyOrHolds)
{
    const StagedAttack &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList launcher;
    if (c.mounts) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may mount a file system";
        // Its mounts go with the namespace even where the script is killed before it undoes
        // them, and no other test sees them meanwhile.
        launcher = QStringList{"unshare", "--mount", "--propagation", "private"};
        if (runShell(dir.path(), "true", launcher).exitCode != 0)
            GTEST_SKIP() << "cannot make a mount namespace here (unshare, from util-linux)";
    }
    const std::string script = std::string(kPrelude) + c.setup + c.attack;
    const ToolRun run = runShell(dir.path(), script.c_str(), launcher);
    if (run.exitCode == 77)
        GTEST_SKIP() << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Staged, GenToolStagedAttack,
    testing::Values(
        // One new file by two names that differ in case, on FAT.
        StagedAttack{"CaseInsensitiveFat", true, R"sh(
need mkfs.vfat fusefat
truncate -s 4M fat.img && mkfs.vfat fat.img > /dev/null 2>&1 ||
    skip "mkfs.vfat cannot make an image here"
mkdir m
fusefat -o rw+ fat.img m > /dev/null 2>&1 || skip "fusefat cannot mount here (no /dev/fuse?)"
on_exit "umount m"
)sh",
                     kCaseChecks},
        // The same on exFAT, which FUSE mounts from a block device.
        StagedAttack{"CaseInsensitiveExfat", true, R"sh(
need mkfs.exfat mount.exfat-fuse losetup
truncate -s 8M exfat.img && mkfs.exfat exfat.img > /dev/null 2>&1 ||
    skip "mkfs.exfat cannot make an image here"
device=$(losetup -f --show exfat.img 2> /dev/null) || skip "no loop device free here"
on_exit "losetup -d $device"
mkdir m
mount.exfat-fuse "$device" m > /dev/null 2>&1 ||
    skip "mount.exfat-fuse cannot mount here (no /dev/fuse?)"
on_exit "umount m"
)sh",
                     kCaseChecks},
        // A disk that fails beneath the file system: an ext4 image on a tmpfs with room for a
        // chunk or two of tiles. Every line stands for files that are on the disk, read back
        // through a loop device of their own, and nothing past them is claimed.
        StagedAttack{"DiskFailsBeneathTheFileSystem", true, R"sh(
need mkfs.ext4 losetup
mkdir small m
mount -t tmpfs -o size=3M tmpfs small || skip "cannot mount a tmpfs here"
on_exit "umount small"
truncate -s 64M small/disk.img && mkfs.ext4 -q small/disk.img ||
    skip "mkfs.ext4 cannot make an image here"
device=$(losetup -f --show small/disk.img 2> /dev/null) || skip "no loop device free here"
on_exit "losetup -d $device"
mount "$device" m || skip "cannot mount an ext4 image here"
on_exit "umount m"
)sh",
                     R"sh(
# Chunks of 256 tiles, as a limit of 512 open files makes them, so that the disk fails after the
# first chunks rather than in the first.
ulimit -n 512
gen --count 1000 --seed 1 --tile 'm/t%d.bmp'
expect 1 "frostloom-gen: Cannot "
lines=$(wc -l < out)
[ "$lines" -gt 0 ] || fail "the disk failed before the first chunk: $(cat err)"
grep -qF "The first $lines tiles are in place." err || fail "$lines lines, but: $(cat err)"
umount m && losetup -d "$device" || fail "cannot take the image down"
device=$(losetup -f --show small/disk.img) || fail "cannot set the image up again"
on_exit "losetup -d $device"
mount "$device" m || fail "cannot mount the image again"
on_exit "umount m"
claimed_tiles_whole
cmp m/t1.bmp "$GOLDEN" || fail "m/t1.bmp is not the tile"
)sh"},
        // A disk that fills mid-batch: the tiles before the one that did not fit are in place,
        // and no temporary is left.
        StagedAttack{"DiskFullMidBatch", true, R"sh(
mkdir small
mount -t tmpfs -o size=2M tmpfs small || skip "cannot mount a tmpfs here"
on_exit "umount small"
)sh",
                     R"sh(
gen --count 1000 --seed 1 --tile 'small/t%d.bmp'
expect 1 "No space left on device"
lines=$(wc -l < out)
[ "$lines" -gt 0 ] || fail "the disk was full before the first chunk: $(cat err)"
grep -qF "The first $lines tiles are in place." err || fail "$lines lines, but: $(cat err)"
[ "$(ls -A small | wc -l)" = "$lines" ] || fail "$lines lines, but: $(ls -A small | wc -l) files"
claimed_tiles_whole
)sh"},
        // The directory remounted read-only while a batch writes into it, which the system allows
        // only while no file there is open for writing: between two chunks, here while the
        // first chunk's lines wait on a full pipe.
        StagedAttack{"ReadOnlyRemountMidBatch", true, R"sh(
mkdir d
mount --bind d d || skip "cannot bind-mount here"
on_exit "umount d"
)sh",
                     R"sh(
mkfifo o
exec 4<> o
head -c 65536 /dev/zero >&4
# Chunks of 256 tiles, as a limit of 512 open files makes them: the first is in place before
# the remount.
(ulimit -n 512 && exec "$GEN" --count 600 --seed 1 --tile 'd/t%d.bmp' > o 2> err 4>&-) &
pid=$!
on_exit "kill $pid"
until [ -e d/t1.bmp ] && [ "$(ls -A d | grep -c '^\.frostloom-')" = 0 ]; do
    kill -0 $pid 2> /dev/null || fail "the batch ended first: $(cat err)"
    sleep 0.01
done
tries=0
until mount -o remount,bind,ro d 2> /dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "cannot remount the directory read-only"
    sleep 0.01
done
# A reader of its own before the first goes, so that the batch never finds none.
exec 5< o
cat <&5 > piped 4<&- 5<&- &
on_exit "kill $!"
exec 4<&- 5<&-
wait $pid
status=$?
wait
tail -c +65537 piped > out
expect 1 "Read-only file system"
lines=$(wc -l < out)
grep -qF "The first $lines tiles are in place." err || fail "$lines lines, but: $(cat err)"
[ "$(ls -A d | wc -l)" = "$lines" ] || fail "$lines lines, but: $(ls -A d | wc -l) files"
claimed_tiles_whole
)sh"},
        // A parent that leaves standard output non-blocking, with a reader that is slow to start:
        // the sheet waits for room and arrives whole.
        StagedAttack{"NonBlockingStandardOutput", false, "", R"sh(
{
    dd if=/dev/zero count=0 oflag=nonblock status=none
    sed -n 's/^flags:[[:space:]]*//p' /proc/self/fdinfo/3 3>&1 > flags
    "$GEN" --count 64 --seed 1 --format bmp --sheet - 2> err
    echo $? > status
} | { sleep 0.3; cat > piped.bmp; }
[ $(($(cat flags) & 04000)) != 0 ] || skip "dd cannot make standard output non-blocking here"
status=$(cat status)
expect 0 "--sheet -"
gen --count 64 --seed 1 --sheet sheet.bmp
cmp piped.bmp sheet.bmp || fail "the sheet sent to standard output is not the sheet"
)sh"},
        // Batches at once in one directory, each sweeping it as it starts while the others'
        // temporaries wait there.
        StagedAttack{"ConcurrentBatches", false, "", R"sh(
for run in a b c; do
    "$GEN" --count 100 --seed 1 --tile "$run%d.bmp" --preview "p$run%d.bmp" \
        > "$run.out" 2> "$run.err" &
    eval "pid_$run=$!"
done
for run in a b c; do
    eval "wait \$pid_$run" || fail "batch $run: $(cat "$run.err")"
done
[ "$(ls -A | grep -c '^\.frostloom-')" = 0 ] || fail "temporaries left: $(ls -A)"
for run in a b c; do
    [ "$(ls | grep -c "^$run[0-9]")" = 100 ] || fail "batch $run lost tiles"
    [ "$(cat "$run"[0-9]* "p$run"[0-9]* | cksum)" = "$(cat a[0-9]* pa[0-9]* | cksum)" ] ||
        fail "batch $run wrote other pictures"
done
)sh"},
        // Names of 255 bytes, the most a name may have, made from a pattern and replaced; one byte
        // more is refused before any file is written.
        StagedAttack{"NamesOfTheLongestLength", false, "", R"sh(
long=$(printf '%0250d' 0)
gen --count 2 --seed 1 --tile "${long}%d.bmp"
expect 0 ""
gen --count 2 --seed 1 --tile "${long}%d.bmp"
expect 0 ""
cmp "${long}1.bmp" "$GOLDEN" || fail "the first tile is not the tile"
gen --count 10 --seed 1 --tile "${long}1%d.bmp"
expect 1 "File name too long"
[ "$(ls -A | grep -c "^$long")" = 2 ] || fail "$(ls -A)"
[ "$(ls -A | grep -c '^\.frostloom-')" = 0 ] || fail "temporaries left: $(ls -A)"
)sh"}),
    [](const testing::TestParamInfo<StagedAttack> &info) { return info.param.name; });

} // namespace
} // namespace frostloom
