/*
 * Checks that preferences last across objects through their file, and what callers get when the
 * file or a value is unusable. A setter saves at once and returns false when the value was refused
 * or could not be saved. A second object on the same folder therefore shows what reached the disk.
 * Unusable data leads to the caller's default, not to an exception.
 */
#include "runtime/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "support/TempDir.h"

class PreferencesTest : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    // Built from dir, so it must stay declared after it.
    vx::DataFolder folder{dir / "data"};
    std::filesystem::path File() const { return dir / "data" / vx::Preferences::FILE_NAME; }
};

TEST_F(PreferencesTest, RoundTripThroughTheFile) {
    {
        vx::Preferences prefs(folder);
        EXPECT_EQ(prefs.GetString("setting", "dflt"), "dflt");
        EXPECT_EQ(prefs.GetInt("NXADS_INTERS", 7), 7);
        EXPECT_TRUE(prefs.SetString("setting", R"({"music":true,"lang":"vi"} Tiếng Việt)"));
        EXPECT_TRUE(prefs.SetInt("NXADS_INTERS", -3));
        EXPECT_TRUE(prefs.SetFloat("volume", 0.25f));
        EXPECT_TRUE(prefs.SetInt("gone", 1));
        EXPECT_TRUE(prefs.DeleteKey("gone"));
        // Deleting a key that does not exist counts as success.
        EXPECT_TRUE(prefs.DeleteKey("never-there"));
    }
    // The first object is gone by now, so these values can only come from the file.
    vx::Preferences again(folder);
    EXPECT_EQ(again.GetString("setting"), R"({"music":true,"lang":"vi"} Tiếng Việt)");
    EXPECT_EQ(again.GetInt("NXADS_INTERS"), -3);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
    EXPECT_FALSE(again.HasKey("gone"));

    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // Only the owner may read or write the file. The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, WrongTypesGiveTheDefault) {
    vx::Preferences prefs(folder);
    prefs.SetString("s", "12");
    prefs.SetInt("i", 12);
    prefs.SetFloat("f", 1.5f);
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    // A float is not cut down to an integer, though an integer does read as a float below.
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("i", -1), 12.0f) << "an integer reads as a float";
    // JSON has no way to write NaN, so it is refused and the earlier 1.5 stays.
    EXPECT_FALSE(prefs.SetFloat("f", std::nanf("")));
    EXPECT_FLOAT_EQ(prefs.GetFloat("f"), 1.5f);
    // A key changing type keeps the new type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", 5), 5);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST_F(PreferencesTest, OutOfRangeOrForeignValuesInTheFileGiveDefaults) {
    // Both large numbers are multiples of 2^32 and would become 0 if cut to 32 bits. Getting the
    // default of 1 shows that the range is checked.
    ASSERT_TRUE(vx::WriteFileAtomic(File(), R"({"big":4294967296,"neg":-4294967296,"arr":[1],"ok":5})"));
    vx::Preferences prefs(folder);
    EXPECT_EQ(prefs.GetInt("big", 1), 1);
    EXPECT_EQ(prefs.GetInt("neg", 1), 1);
    EXPECT_EQ(prefs.GetString("arr", "d"), "d");
    EXPECT_EQ(prefs.GetInt("ok"), 5);
    // Unknown entries survive a save.
    prefs.SetInt("ok", 6);
    vx::Preferences again(folder);
    EXPECT_TRUE(again.HasKey("arr"));
}

TEST_F(PreferencesTest, CorruptFileIsSetAsideAndReplacedByDefaults) {
    // The last grew to gigabytes in the parser before it could fail.
    const std::string bad[] = {"{\"a\":1,", "[1,2,3]", "\"text\"", "\xff\xfe",
                               "{\"a\":" + std::string(4'000'000, '[')};
    int n = 0;
    for (const std::string& text : bad) {
        ++n;
        ASSERT_TRUE(vx::WriteFileAtomic(File(), text));
        vx::Preferences prefs(folder);
        // Two of the texts begin with a member named a, so this also shows that nothing from a
        // half-read document is kept.
        EXPECT_FALSE(prefs.HasKey("a")) << text.substr(0, 20);
        EXPECT_EQ(prefs.GetInt("a", 9), 9);
        auto aside = File();
        // Earlier copies are not overwritten: the first gets .corrupt, and the next ones
        // .corrupt-2 up to .corrupt-5.
        aside += n == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(n);
        auto kept = vx::ReadFile(aside);
        ASSERT_TRUE(kept) << aside;
        EXPECT_EQ(*kept.data, text) << "the corrupt file is kept as it was";
        // The bad file was moved, not copied, so no preferences file exists until the next save.
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_TRUE(prefs.SetInt("a", 2));
        EXPECT_EQ(vx::Preferences(folder).GetInt("a"), 2);
    }
}

TEST_F(PreferencesTest, SaveFailureKeepsTheValueInMemory) {
    // The data folder's place is taken by a file: nothing can be saved.
    ASSERT_TRUE(vx::WriteFileAtomic(dir / "data", "not a folder"));
    vx::Preferences prefs(folder);
    // False reports the failed save only; the new value still holds for the life of this object.
    EXPECT_FALSE(prefs.SetInt("k", 4));
    EXPECT_EQ(prefs.GetInt("k"), 4);
}
