#include "imagewriter.h"
#include "sandbox.h"
#include "temporarysweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace frostloom {
namespace {

constexpr char kTemporary[] = ".frostloom-k3x9q0abzz";

bool Exists(const std::string &path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0;
}

// The entry's last change moved back by age seconds, the link itself where it is one.
bool Age(const std::string &path, std::time_t age)
{
    const timespec back{std::time(nullptr) - age, 0};
    const timespec times[2] = {back, back};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Two minutes: well past kAbandonedAfter.
constexpr std::time_t kOld = 120;

bool OldFile(const std::string &path, mode_t mode = 0644)
{
    return WriteFile(path, "left") && ::chmod(path.c_str(), mode) == 0 && Age(path, kOld);
}

// A child process that holds the file's lock until the object goes, as a live writer holds its
// temporary's.
class LockHolder
{
public:
    explicit LockHolder(const std::string &path)
    {
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            const bool told = ::write(ready[1], &held, 1) == 1;
            char none = 0;
            ::close(release[1]);
            // Until the parent closes its end.
            const bool released = ::read(release[0], &none, 1) == 0;
            ::_exit(told && released ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = 'n';
        m_holding = m_child > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holding() const { return m_holding; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_holding = false;
};

struct SweepCase
{
    const char *name;
    const char *entry;
    // Makes the entry in the sandbox; false with a reason where this system cannot.
    bool (*make)(Sandbox &box, const std::string &path, std::string *reason);
    bool removed;
    bool locked = false; // by another process, for the whole sweep
};

void PrintTo(const SweepCase &c, std::ostream *os)
{
    *os << c.name;
}

class Sweep : public testing::TestWithParam<SweepCase>
{
};

// Only what is surely ours and surely abandoned goes; everything beside it stays as it was.
TEST_P(Sweep, RemovesOnlyAnAbandonedTemporaryOfOurOwn)
{
    const SweepCase &c = GetParam();
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_TRUE(WriteFile(box / "tile.bmp", "kept"));
    std::string reason;
    if (!c.make(box, box / c.entry, &reason))
        GTEST_SKIP() << reason;
    std::optional<LockHolder> holder;
    if (c.locked) {
        holder.emplace(box / c.entry);
        ASSERT_TRUE(holder->holding());
    }

    SweepAbandonedTemporaries(box.root());

    EXPECT_EQ(Exists(box / c.entry), !c.removed);
    EXPECT_EQ(ReadFile(box / "tile.bmp"), std::optional<std::string>("kept"));
    EXPECT_EQ(EntriesOf(box.root()).size(), c.removed ? 1U : 2U);
}

bool MakeOld(Sandbox &, const std::string &path, std::string *)
{
    return OldFile(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sweep,
    testing::Values(
        SweepCase{"OursOldAndUnlocked", kTemporary, MakeOld, true},
        // A replaced mode-0200 file's temporary, which its owner can only open for writing.
        SweepCase{
            "WriteOnly", kTemporary,
            [](Sandbox &, const std::string &path, std::string *) { return OldFile(path, 0200); },
            true},
        SweepCase{"NameTooShort", ".frostloom-k3x9q0abz", MakeOld, false},
        SweepCase{"NameTooLong", ".frostloom-k3x9q0abzzz", MakeOld, false},
        SweepCase{"NameWithCapitals", ".frostloom-K3X9Q0ABZZ", MakeOld, false},
        SweepCase{"NameWithAnEnding", ".frostloom-k3x9q0.bmp", MakeOld, false},
        SweepCase{"NameWithoutTheDot", "frostloom-k3x9q0abzz", MakeOld, false},
        SweepCase{"OtherPrefix", ".frostlooM-k3x9q0abzz", MakeOld, false},
        SweepCase{"AnotherUsers", kTemporary,
                  [](Sandbox &, const std::string &path, std::string *reason) {
                      if (::geteuid() != 0) {
                          *reason = "only root may give a file to another user";
                          return false;
                      }
                      // nobody
                      return WriteFile(path, "left") && ::chown(path.c_str(), 65534, 65534) == 0
                             && Age(path, kOld);
                  },
                  false},
        // The link's target is old and ours; neither it nor the link is touched.
        SweepCase{"SymbolicLink", kTemporary,
                  [](Sandbox &box, const std::string &path, std::string *) {
                      return ::symlink((box / "tile.bmp").c_str(), path.c_str()) == 0
                             && Age(box / "tile.bmp", kOld) && Age(path, kOld);
                  },
                  false},
        SweepCase{"Directory", kTemporary,
                  [](Sandbox &, const std::string &path, std::string *) {
                      return ::mkdir(path.c_str(), 0755) == 0 && Age(path, kOld);
                  },
                  false},
        SweepCase{"Fifo", kTemporary,
                  [](Sandbox &, const std::string &path, std::string *) {
                      return ::mkfifo(path.c_str(), 0644) == 0 && Age(path, kOld);
                  },
                  false},
        SweepCase{"LockedByALiveProcess", kTemporary, MakeOld, false, true},
        // Its writer may not have taken the lock yet.
        SweepCase{"TooYoung", kTemporary,
                  [](Sandbox &, const std::string &path, std::string *) {
                      return WriteFile(path, "left") && Age(path, kAbandonedAfter.count() - 10);
                  },
                  false}),
    [](const testing::TestParamInfo<SweepCase> &info) { return info.param.name; });

Picture GreenTile()
{
    Picture picture = Picture::Allocate(32, 32, PixelLayout::Rgb24);
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t *out = picture.mutableRow(y);
        for (int x = 0; x < picture.width(); ++x, out += 3) {
            out[0] = 10;
            out[1] = 200;
            out[2] = 30;
        }
    }
    return picture;
}

// The writer's own lock is what keeps a staged temporary: one made to look old is still passed
// over while its batch lives, and takes its name at the commit.
TEST(Sweep, LeavesAStagedTemporaryWhateverItsAge)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ImageBatch batch;
    ASSERT_FALSE(batch.Stage({{GreenTile(), box / "tile.bmp"}}));
    const std::set<std::string> staged = EntriesOf(box.root());
    ASSERT_EQ(staged.size(), 1U);
    const std::string temporary = *staged.begin();
    ASSERT_TRUE(IsTemporaryName(temporary)) << temporary;
    ASSERT_TRUE(Age(box / temporary, kOld));

    SweepAbandonedTemporaries(box.root());

    EXPECT_TRUE(Exists(box / temporary));
    const ImageBatch::Outcome outcome = batch.Commit();
    EXPECT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(EntriesOf(box.root()), std::set<std::string>{"tile.bmp"});
}

// Both programs write through ImageBatch: writing into a directory sweeps it first.
TEST(Sweep, WritingIntoADirectorySweepsIt)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_TRUE(OldFile(box / kTemporary));
    ASSERT_TRUE(OldFile(box / ".frostloom-notours"));

    const auto failure = WriteImageFiles({{GreenTile(), box / "tile.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{".frostloom-notours", "tile.bmp"}));
}

} // namespace
} // namespace frostloom
