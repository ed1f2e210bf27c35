#include "commitsteps.h"
#include "imagewriter.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace frostloom {
namespace {

Picture Filled(int salt)
{
    Picture picture = Picture::Allocate(32, 32, PixelLayout::Rgb24);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t *pixel = picture.mutableRow(y) + x * 3;
            pixel[0] = static_cast<std::uint8_t>(salt * 40);
            pixel[1] = static_cast<std::uint8_t>(255 - salt * 40);
            pixel[2] = static_cast<std::uint8_t>(salt);
        }
    }
    return picture;
}

// A directory flush that fails the way the test asks, for the life of the object.
class FailingDirectoryFlush
{
public:
    explicit FailingDirectoryFlush(int error)
    {
        s_error = error;
        m_saved = ReplaceDirectoryFlushForTests([](int) {
            errno = s_error;
            return -1;
        });
    }
    ~FailingDirectoryFlush() { ReplaceDirectoryFlushForTests(m_saved); }
    FailingDirectoryFlush(const FailingDirectoryFlush &) = delete;
    FailingDirectoryFlush &operator=(const FailingDirectoryFlush &) = delete;

private:
    static inline int s_error = 0;
    DirectoryFlushCall m_saved = nullptr;
};

struct DirectoryFlushCase
{
    const char *name;
    int error;
    bool counted; // the groups are in place and nothing failed
};

class ImageBatchDirectoryFlush : public testing::TestWithParam<DirectoryFlushCase>
{
};

// A group is claimed in place only once its directory entry is on disk: a directory flush that
// fails after the renames counts no group and names the files renamed, while a file system that
// cannot flush a directory at all does not fail the batch.
TEST_P(ImageBatchDirectoryFlush, CountsAGroupOnlyOnceItsDirectoryIsOnDisk)
{
    const DirectoryFlushCase &c = GetParam();
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ImageBatch batch;
    ASSERT_FALSE(batch.Stage({{Filled(1), box / "t1.bmp"}}));
    ASSERT_FALSE(batch.Stage({{Filled(2), box / "t2.bmp"}}));
    const FailingDirectoryFlush failing(c.error);
    const ImageBatch::Outcome outcome = batch.Commit();
    if (c.counted) {
        EXPECT_FALSE(outcome.failure) << *outcome.failure;
        EXPECT_EQ(outcome.groupsInPlace, 2U);
        return;
    }
    EXPECT_EQ(outcome.groupsInPlace, 0U);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->rfind("Cannot flush the directory", 0), 0U) << *outcome.failure;
    EXPECT_NE(outcome.failure->find(std::strerror(c.error)), std::string::npos) << *outcome.failure;
    // Built up step by step: g++ 12 sees a false overlap in "\"" + name + "\"" here.
    std::string listed = "Not known to be on disk: \"";
    listed += box / "t1.bmp";
    listed += "\", \"";
    listed += box / "t2.bmp";
    listed += "\".";
    EXPECT_NE(outcome.failure->find(listed), std::string::npos) << *outcome.failure;
}

INSTANTIATE_TEST_SUITE_P(
    , ImageBatchDirectoryFlush,
    testing::Values(DirectoryFlushCase{"DiskFails", EIO, false},
                    DirectoryFlushCase{"DiskFull", ENOSPC, false},
                    DirectoryFlushCase{"FileSystemCannotFlushDirectories", EINVAL, true}),
    [](const testing::TestParamInfo<DirectoryFlushCase> &info) { return info.param.name; });

// The window's Save is one group: the same failure reaches it as the one line it shows.
TEST(WriteImageFiles, ADirectoryFlushThatFailsIsAFailure)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const FailingDirectoryFlush failing(EIO);
    const auto failure = WriteImageFiles({{Filled(1), box / "t.bmp"}});
    ASSERT_TRUE(failure);
    std::string listed = "Not known to be on disk: \"";
    listed += box / "t.bmp";
    listed += "\".";
    EXPECT_NE(failure->find(listed), std::string::npos) << *failure;
}

} // namespace
} // namespace frostloom
