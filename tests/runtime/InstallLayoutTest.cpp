// Where the programs look for their shipped files: the override, an install beside the
// program, the build tree, in that order; nothing from the source folder.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/InstallLayout.h"
#include "support/TempDir.h"

namespace {

// Takes the place of the process environment, so tests can set variables without changing the real
// one. SetUp clears it to keep them apart.
std::map<std::string, std::string> gEnv;

// Returns null for an unset name, as getenv does. The pointer refers to the string in the map and
// holds only until that entry changes.
const char* FakeEnv(const char* name) {
    auto it = gEnv.find(name);
    return it == gEnv.end() ? nullptr : it->second.c_str();
}

class InstallLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEnv.clear();
        std::filesystem::create_directories(tmp_ / "prefix/bin");
    }
    // The program file itself is not created, as the lookup needs only its path.
    std::filesystem::path Exe() const { return tmp_ / "prefix/bin/vexaquz"; }
    vxtest::TempDir tmp_;
};

TEST_F(InstallLayoutTest, OverrideWinsOverEverything) {
    // A usable install is present, so a lookup that passed over the missing override would find it
    // and fail the checks.
    std::filesystem::create_directories(tmp_ / "prefix/share/vexaquz");
    gEnv["VEXAQUZ_DATA_ROOT"] = (tmp_ / "elsewhere").string();
    vx::InstallLayout l = vx::FindInstallLayout(Exe(), FakeEnv);
    EXPECT_EQ(l.dataRoot, tmp_ / "elsewhere");
    EXPECT_EQ(l.storageRoot, tmp_ / "elsewhere/storage");
    EXPECT_EQ(l.origin, "VEXAQUZ_DATA_ROOT");
    EXPECT_FALSE(l.found);  // named but absent: said so, not replaced by a guess
}

TEST_F(InstallLayoutTest, InstallBesideTheProgramComesBeforeTheBuildTree) {
    std::filesystem::create_directories(tmp_ / "prefix/share/vexaquz");
    vx::InstallLayout l = vx::FindInstallLayout(Exe(), FakeEnv);
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.origin, "install");
    EXPECT_EQ(l.dataRoot, tmp_ / "prefix/share/vexaquz");
    EXPECT_EQ(l.storageRoot, tmp_ / "prefix/share/vexaquz/storage");
}

TEST_F(InstallLayoutTest, BuildTreeIsTheFallbackUnlessSwitchedOff) {
    // No share folder exists here and no variable is set, which leaves the build tree as the only
    // source.
    vx::InstallLayout l = vx::FindInstallLayout(Exe(), FakeEnv);
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.origin, "build tree");
    EXPECT_TRUE(std::filesystem::is_directory(l.dataRoot / "lang")) << l.dataRoot;
    EXPECT_EQ(l.dataRoot.string().find(VX_SOURCE_DATA_DIR), std::string::npos)
        << "the programs must not read the source folder";

    gEnv["VEXAQUZ_NO_BUILD_TREE"] = "1";
    l = vx::FindInstallLayout(Exe(), FakeEnv);
    // Nothing is found now, yet dataRoot still holds the install path.
    EXPECT_FALSE(l.found);
    EXPECT_EQ(l.dataRoot, tmp_ / "prefix/share/vexaquz");  // named in messages
}

}  // namespace
