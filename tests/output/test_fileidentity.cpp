/*
 * Tests how output names are matched to files. The SharedFile fixture changes into a sandbox
 * holding a file, a subdirectory, hard and symbolic links, link loops and a dangling link. Against
 * that fixture, FindSharedFile must report two options that lead to one file, existing or not yet
 * made, as SameFile naming both options, report a name that leads nowhere as Unresolvable, and
 * leave the directory unchanged. Root-only cases repeat the check through a bind mount and on a
 * FAT image, and free tests pin CaseFolded and IgnoresCase.
 */
#include "fileidentity.h"
#include "names.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <cstdlib>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {
namespace {

// Relative names resolve against the current directory, so the cases run inside the sandbox.
class SharedFile : public testing::Test
{
protected:
    // The current directory is saved first; m_entered is set only after chdir succeeds, so
    // TearDown restores the directory only when it was really changed.
    void SetUp() override
    {
        ASSERT_TRUE(m_box.valid());
        m_saved = std::filesystem::current_path();
        ASSERT_EQ(::chdir(m_box.root().c_str()), 0);
        m_entered = true;
        ASSERT_TRUE(WriteFile("x.bmp", "x"));
        ASSERT_EQ(::mkdir("sub", 0755), 0);
        ASSERT_TRUE(WriteFile("sub/y.bmp", "y"));
        ASSERT_EQ(::symlink("sub", "linkdir"), 0);
        ASSERT_EQ(::link("x.bmp", "hard.bmp"), 0);
        ASSERT_EQ(::symlink("x.bmp", "xlink.bmp"), 0);
        // loop1 and loop2 point at each other, loopdir points at itself, and dangling.bmp points
        // at a name that is never made, so none of them resolves.
        ASSERT_EQ(::symlink("loop2", "loop1"), 0);
        ASSERT_EQ(::symlink("loop1", "loop2"), 0);
        ASSERT_EQ(::symlink("loopdir", "loopdir"), 0);
        ASSERT_EQ(::symlink("none.bmp", "dangling.bmp"), 0);
    }
    // TearDown runs before the members are destroyed, so the process leaves the sandbox before the
    // Sandbox removes it.
    void TearDown() override
    {
        if (m_entered)
            std::filesystem::current_path(m_saved);
    }

    Sandbox m_box;
    std::filesystem::path m_saved;
    bool m_entered = false;
};

TEST_F(SharedFile, TellsWhenTwoNamesLeadToOneFile)
{
    struct Case
    {
        std::string first;
        std::string second;
        bool same;
    };
    // new.bmp is never created, so these cases also cover names that do not exist yet, including
    // ones reached through "..", a link, or a doubled slash.
    const std::vector<Case> cases{
        {"x.bmp", "./x.bmp", true},
        {"x.bmp", m_box / "x.bmp", true},
        {"x.bmp", "sub/../x.bmp", true},
        {"sub/y.bmp", "linkdir/y.bmp", true},
        {"x.bmp", "hard.bmp", true},
        {"x.bmp", "xlink.bmp", true},
        {"new.bmp", "./new.bmp", true},
        {"new.bmp", "sub/../new.bmp", true},
        {"new.bmp", m_box / "new.bmp", true},
        // ".." after a link to a directory leads to the parent of where the link leads.
        {"new.bmp", "linkdir/../new.bmp", true},
        {"sub/new.bmp", "linkdir/new.bmp", true},
        {"sub/new.bmp", "sub//new.bmp", true},
        {"caf\xE9.bmp", "./caf\xE9.bmp", true},
        {"x.bmp", "sub/x.bmp", false},
        {"sub/y.bmp", "y.bmp", false},
        {"new.bmp", "sub/new.bmp", false},
        {"new.bmp", "New.bmp", false},
        {"a\xE9.bmp", "a\xE8.bmp", false},
        {"x.bmp", "hard.bmp.new", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DisplayName(c.first) + " and " + DisplayName(c.second));
        const auto problem = FindSharedFile({{"--tile", c.first}, {"--preview", c.second}});
        // IdentityOf must succeed for every case, new names included, and two identities compare
        // equal exactly when the case says the names are one file.
        const auto first = IdentityOf(c.first);
        const auto second = IdentityOf(c.second);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*first == *second, c.same);
        if (!c.same) {
            // The message is only streamed when the expectation fails, which is when problem holds
            // a value.
            EXPECT_FALSE(problem) << problem->message;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, OutputProblem::SameFile);
        // Each option must be quoted in the message together with its name as DisplayName shows
        // it.
        EXPECT_NE(problem->message.find("--tile \"" + DisplayName(c.first) + "\""),
                  std::string::npos)
            << problem->message;
        EXPECT_NE(problem->message.find("--preview \"" + DisplayName(c.second) + "\""),
                  std::string::npos)
            << problem->message;
    }
    // Asking about new.bmp must not leave a file by that name behind.
    EXPECT_EQ(EntriesOf(m_box.root()).count("new.bmp"), 0U) << "asking created the file";
}

TEST_F(SharedFile, FindsAPairThatIsNotSideBySide)
{
    // The clashing options are the first and third, so the search must compare every pair, not
    // only neighbours.
    const auto problem =
        FindSharedFile({{"--tile", "t.bmp"}, {"--preview", "p.bmp"}, {"--sheet", "./t.bmp"}});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, OutputProblem::SameFile);
    EXPECT_NE(problem->message.find("--tile \"t.bmp\""), std::string::npos) << problem->message;
    EXPECT_NE(problem->message.find("--sheet \"./t.bmp\""), std::string::npos) << problem->message;
    EXPECT_FALSE(FindSharedFile({{"--tile", "t.bmp"}, {"--preview", "p.bmp"}}));
}

TEST_F(SharedFile, ReportsANameThatLeadsNowhere)
{
    // The bad names cover a link loop, a self-looping directory, a dangling link, a missing
    // directory, a file used as a directory, and an empty name.
    for (const std::string bad :
         {"loop1", "loopdir/x.bmp", "dangling.bmp", "missing/x.bmp", "x.bmp/y.bmp", ""}) {
        SCOPED_TRACE(bad);
        const auto problem = FindSharedFile({{"--tile", "fine.bmp"}, {"--preview", bad}});
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, OutputProblem::Unresolvable);
        // Built up step by step: g++ 12 sees a false overlap in "\"" + name + "\"" here.
        std::string shown = "\"";
        shown += DisplayName(bad);
        shown += '"';
        EXPECT_NE(problem->message.find(shown), std::string::npos) << problem->message;
        // With a reason pointer, a failed lookup must also explain itself; without one, it must
        // still fail.
        std::string reason;
        EXPECT_FALSE(IdentityOf(bad, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(IdentityOf(bad));
    }
}

// A mount made for one test, taken away when the test ends, before its sandbox goes.
class ScopedMount
{
public:
    explicit ScopedMount(std::string point) : m_point(std::move(point)) {}
    ~ScopedMount() { ::umount2(m_point.c_str(), MNT_DETACH); }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;

private:
    std::string m_point;
};

TEST_F(SharedFile, ANewNameThroughABindMountIsTheSameFile)
{
    // The mount cases run only as root, and they are skipped rather than failed where mounting is
    // refused.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may bind-mount a directory";
    ASSERT_EQ(::mkdir("a", 0755), 0);
    ASSERT_EQ(::mkdir("b", 0755), 0);
    // Binds a onto b, so a/t.bmp and b/t.bmp name one place even though neither file exists.
    if (::mount((m_box / "a").c_str(), (m_box / "b").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    const ScopedMount mounted(m_box / "b");
    const auto problem = FindSharedFile({{"--tile", "a/t.bmp"}, {"--preview", "b/t.bmp"}});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, OutputProblem::SameFile);
    // Different names in the shared directory remain different files.
    EXPECT_FALSE(FindSharedFile({{"--tile", "a/t.bmp"}, {"--preview", "b/p.bmp"}}));
}

TEST_F(SharedFile, NamesThatDifferInCaseAreOneFileOnFat)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a FAT image";
    const std::string image = m_box / "fat.img";
    // The image is made through the shell, with both paths single-quoted; if the tools are
    // missing, the test is skipped.
    const std::string make =
        "truncate -s 1M '" + image + "' && mkfs.vfat '" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "cannot make a FAT image here (mkfs.vfat, from dosfstools, is needed)";
    ASSERT_EQ(::mkdir("fat", 0755), 0);
    const std::string mount =
        "mount -o loop '" + image + "' '" + (m_box / "fat") + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP()
            << "cannot mount a FAT image here (a loop device and the kernel's vfat driver are "
               "needed)";
    // Declared only after the mount succeeds, so the unmount runs only for a real mount.
    const ScopedMount mounted(m_box / "fat");
    struct Case
    {
        std::string first;
        std::string second;
        bool same;
    };
    const std::vector<Case> cases{
        {"fat/A.bmp", "fat/a.bmp", true},
        {"fat/X0.bmp", "fat/x0.bmp", true},
        {"fat/tile.BMP", "fat/TILE.bmp", true},
        {"fat/A.bmp", "fat/B.bmp", false},
        // Outside the FAT mount case still tells names apart.
        {"A.bmp", "a.bmp", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first + " and " + c.second);
        const auto problem = FindSharedFile({{"--tile", c.first}, {"--preview", c.second}});
        // A problem is expected exactly when the two names are one file.
        EXPECT_EQ(problem.has_value(), c.same);
        if (problem) {
            EXPECT_EQ(problem->kind, OutputProblem::SameFile);
        }
    }
}

TEST(CaseFolding, FoldsWhatAFileSystemThatIgnoresCaseWouldTakeAsOne)
{
    struct Case
    {
        std::string name;
        std::string folded;
    };
    const std::vector<Case> cases{
        {"Tile.BMP", "tile.bmp"},
        {"x%d-0.png", "x%d-0.png"},
        {"\xC3\x89T\xC3\x89.bmp", "\xC3\xA9t\xC3\xA9.bmp"}, // "ÉTÉ.bmp" in UTF-8
        {"\xCE\xA3.bmp", "\xCF\x83.bmp"},                   // Greek capital sigma
        // Not UTF-8: its ASCII letters alone fold, its other bytes stay as they are.
        {"CAF\xC9.BMP", "caf\xC9.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DisplayName(c.name));
        EXPECT_EQ(CaseFolded(c.name), c.folded);
    }
}

TEST(CaseFolding, KnowsTheFileSystemsThatIgnoreCase)
{
    struct Case
    {
        unsigned long magic;
        std::string mountType;
        bool ignores;
    };
    // The same magic appears with several mount types, true for three and false for sshfs, so for
    // that magic the mount type decides the answer.
    const std::vector<Case> cases{
        {0x4d44, "vfat", true},
        {0x2011BAB0, "exfat", true},
        {0x65735546, "fuse.fusefat", true},
        {0x65735546, "fuse.exfat", true},
        {0x65735546, "fuseblk", true},
        {0x65735546, "fuse.sshfs", false},
        {0xEF53, "ext4", false},
        {0x01021994, "tmpfs", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mountType);
        EXPECT_EQ(IgnoresCase(c.magic, c.mountType), c.ignores);
    }
}

} // namespace
} // namespace frostloom
