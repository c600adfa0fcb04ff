/*
 * Exercises whole-file reads, atomic replacement and the data folder against real files in a
 * temporary directory. Writes go to a temporary file first and take the target's place on commit,
 * so a reader sees the old contents or the new, and an abandoned write removes its own leftovers.
 * Failures come back as false or an empty result with an error text, and a separate flag tells an
 * absent file from one that can't be read. The data folder checks names before touching the disk
 * and takes its root from the arguments or the environment.
 */
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/TempDir.h"

namespace {

// Hidden names are counted too, so a leftover temporary file starting with a dot would show up.
std::size_t CountEntries(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

TEST(FileIo, RoundTripAndReplace) {
    vxtest::TempDir dir;
    // Neither "a" nor "a/b" exists yet, so the write has to create the folders.
    auto file = dir / "a/b/data.bin";
    // The length is given because the literal holds a zero byte, where a plain C string would end
    // after "x".
    std::string bytes("x\0y\xff", 4);
    std::string error;
    ASSERT_TRUE(vx::WriteFileAtomic(file, bytes, &error)) << error;
    auto read = vx::ReadFile(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.data, bytes);

    ASSERT_TRUE(vx::WriteFileAtomic(file, "second"));
    EXPECT_EQ(*vx::ReadFile(file).data, "second");
    ASSERT_TRUE(vx::WriteFileAtomic(file, ""));
    EXPECT_EQ(*vx::ReadFile(file).data, "");
    EXPECT_EQ(CountEntries(file.parent_path()), 1u) << "no temporary file left behind";
}

TEST(FileIo, InterruptedWriteLeavesTheOldFile) {
    vxtest::TempDir dir;
    auto file = dir / "prefs.json";
    ASSERT_TRUE(vx::WriteFileAtomic(file, "old contents"));
    {
        vx::AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(file));
        ASSERT_TRUE(writer.Write("new conte"));
        EXPECT_TRUE(std::filesystem::exists(writer.TempPath()));
        EXPECT_EQ(*vx::ReadFile(file).data, "old contents") << "target untouched while writing";
        // Destroyed before Commit: the process died or the caller gave up.
    }
    EXPECT_EQ(*vx::ReadFile(file).data, "old contents");
    // Leaving the scope without Commit removes the temporary file, so just prefs.json is left.
    EXPECT_EQ(CountEntries(dir.Path()), 1u);

    // A temporary file left by a crashed process does not disturb the next write.
    std::filesystem::path stale = dir / ".prefs.json.tmp-1-0";
    ASSERT_TRUE(vx::WriteFileAtomic(stale, "half"));
    ASSERT_TRUE(vx::WriteFileAtomic(file, "new contents"));
    EXPECT_EQ(*vx::ReadFile(file).data, "new contents");
}

TEST(FileIo, FailuresAreReportedNotThrown) {
    vxtest::TempDir dir;
    auto missing = vx::ReadFile(dir / "nope");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing.error.empty());

    auto folder = vx::ReadFile(dir.Path());
    EXPECT_FALSE(folder);
    // The path exists, so `missing` stays false although the read fails.
    EXPECT_FALSE(folder.missing);

    ASSERT_TRUE(vx::WriteFileAtomic(dir / "big", std::string(100, 'x')));
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99.
    EXPECT_FALSE(vx::ReadFile(dir / "big", 99));
    EXPECT_TRUE(vx::ReadFile(dir / "big", 100));

    // A file where a folder should be.
    std::string error;
    EXPECT_FALSE(vx::WriteFileAtomic(dir / "big/child", "x", &error));
    EXPECT_FALSE(error.empty());
    // Joining an empty name leaves a path that ends in a separator and names no file.
    EXPECT_FALSE(vx::WriteFileAtomic(dir.Path() / "", "x", &error));

    EXPECT_TRUE(vx::RemoveFile(dir / "big"));
    EXPECT_TRUE(vx::RemoveFile(dir / "big")) << "already gone counts as removed";
    EXPECT_FALSE(vx::FileExists(dir / "big"));
}

TEST(FileIo, WritesWithTheRequestedRights) {
    vxtest::TempDir dir;
    auto file = dir / "key";
    ASSERT_TRUE(vx::WriteFileAtomic(file, "secret", nullptr, {.mode = 0600}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DataFolder, NamesCannotLeaveTheFolder) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"user_42.vexaquz", true},
        {"pictures/a.png", true},
        {"VEXAQUZ_VERSION", true},
        {"", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {"./a", false},
        {"a\\..\\b", false},
        {"a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::DataFolder::IsValidName(c.name), c.valid) << c.name;
    EXPECT_FALSE(vx::DataFolder::IsValidName(std::string(256, 'a')));
    // Three characters with a zero in the middle; a check that stopped at the zero would see just
    // "a".
    EXPECT_FALSE(vx::DataFolder::IsValidName(std::string("a\0b", 3)));

    vxtest::TempDir dir;
    vx::DataFolder folder(dir / "data");
    std::string error;
    EXPECT_FALSE(folder.Write("../escape", "x", &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
    ASSERT_TRUE(folder.Write("pictures/p.png", "png", &error)) << error;
    EXPECT_TRUE(folder.Exists("pictures/p.png"));
    EXPECT_EQ(*folder.Read("pictures/p.png").data, "png");
    EXPECT_TRUE(folder.Remove("pictures/p.png"));
    EXPECT_FALSE(folder.Exists("pictures/p.png"));

    struct stat st {};
    ASSERT_EQ(::stat((dir / "data").c_str(), &st), 0);
    // The folder is open to its owner alone, although no rights are passed here.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DataFolder, RootFromFlagsAndEnvironment) {
    std::string error;
    const char* spaced[] = {"vexaquz", "--headless", "--data-dir", "/tmp/d1"};
    EXPECT_EQ(vx::DataFolder::RootFromArgs(spaced, &error), std::filesystem::path("/tmp/d1"));
    const char* joined[] = {"vexaquz", "--data-dir=/tmp/d2"};
    EXPECT_EQ(vx::DataFolder::FromArgs(joined).Root(), std::filesystem::path("/tmp/d2"));
    // A longer flag that merely begins with "--data-dir" must not match, so what follows the name
    // has to be "=" or the end of the argument.
    const char* none[] = {"vexaquz", "--data-directory=x"};
    EXPECT_EQ(vx::DataFolder::RootFromArgs(none, &error), std::nullopt);
    const char* dangling[] = {"vexaquz", "--data-dir"};
    EXPECT_EQ(vx::DataFolder::RootFromArgs(dangling, &error), std::nullopt);
    EXPECT_NE(error.find("--data-dir"), std::string::npos);

    // The value is copied before setenv, which may invalidate the pointer; afterwards `oldXdg`
    // only tells whether the variable was set.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(vx::DataFolder::DefaultRoot(), std::filesystem::path("/srv/xdg/vexaquz"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as the XDG rules say
    EXPECT_EQ(vx::DataFolder::DefaultRoot().filename(), "vexaquz");
    EXPECT_NE(vx::DataFolder::DefaultRoot(), std::filesystem::path("relative/vexaquz"));
    // The variable is process-wide, so it's put back for later tests; one that was unset is
    // removed, not set to empty.
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// A FIFO (or device) under a data file's name must not hold the game in open() waiting for a
// peer that never comes: reads and appends refuse it at once.
TEST(FileIo, OnlyRegularFilesAreOpened) {
    vxtest::TempDir dir;
    const auto fifo = dir / "preferences.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = vx::ReadFile(fifo);
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.missing);
    EXPECT_NE(read.error.find("not a regular file"), std::string::npos) << read.error;
    // Read and append are both tried, since opening a FIFO without a peer waits in either
    // direction.
    for (int flags : {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT}) {
        std::string error;
        EXPECT_LT(vx::OpenRegularFile(fifo, flags, 0600, &error), 0) << flags;
        EXPECT_FALSE(error.empty());
    }
    // /dev/zero never reaches an end, so a read without the type check would not finish by itself.
    EXPECT_FALSE(vx::ReadFile("/dev/zero"));
    // A regular file comes back blocking, as plain reads expect.
    ASSERT_TRUE(vx::WriteFileAtomic(dir / "plain", "x"));
    int fd = vx::OpenRegularFile(dir / "plain", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    // The atomic writer replaces a FIFO rather than opening it.
    ASSERT_TRUE(vx::WriteFileAtomic(fifo, "{}"));
    EXPECT_EQ(*vx::ReadFile(fifo).data, "{}");
}
