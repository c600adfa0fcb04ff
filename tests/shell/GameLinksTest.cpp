// Links into the game, links to stored files, and generated names.
#include <gtest/gtest.h>

#include "backend/SGameConfig.h"
#include "shell/GameLinks.h"

namespace vexaquz {
namespace {

// Pins the exact links built from an action type or from storage parts, and which names count as
// generated. The link tests walk a table and print the inputs of a case that differs.
TEST(GameLinks, ActionLinkByType) {
    SGameConfig config;
    config.linkWebsite = "https://vexaquz.example/play";
    struct Case {
        std::int32_t type;
        const char* param;
        const char* link;
    };
    // Types -1 and 1 give the bare site link and drop the parameter; 0, 9 and 10 add data. The +
    // after the type is a separator, so a + inside the parameter becomes %2B and a space %20. An
    // empty parameter still leaves the separator.
    const Case cases[] = {
        {-1, "ignored", "https://vexaquz.example/play"},
        {1, "ignored", "https://vexaquz.example/play"},
        {10, "1234", "https://vexaquz.example/play?data=10+1234"},
        {10, "a&b=c+d", "https://vexaquz.example/play?data=10+a%26b%3Dc%2Bd"},
        {9, "", "https://vexaquz.example/play?data=9+"},
        {0, "x y/é", "https://vexaquz.example/play?data=0+x%20y%2F%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameLinks::GetActionLink(c.param, c.type, config), c.link) << c.type << " " << c.param;
}

TEST(GameLinks, StorageLinkJoinsWithOneSlash) {
    struct Case {
        const char* storage;
        const char* folder;
        const char* lang;
        const char* file;
        const char* link;
    };
    const Case cases[] = {
        {"https://s.example/storage", "events", "vi", "banner.png",
         "https://s.example/storage/events/vi/banner.png"},
        {"https://s.example/storage/", "/events/", "cn", "/banner.png",
         "https://s.example/storage/events/cn/banner.png"},
        {"https://s.example/storage//", "events//daily", "en", "a//b.png",
         "https://s.example/storage/events/daily/en/a/b.png"},
        {"https://s.example/storage", "", "vi", "banner.png", "https://s.example/storage/vi/banner.png"},
        // A name from the backend stays a file name: no query, no climbing out of the folder.
        {"https://s.example/storage", "events", "vi", "../x?y=1#z.png",
         "https://s.example/storage/events/vi/x%3Fy%3D1%23z.png"},
        {"https://s.example/storage", "events", "vi", "sự kiện.png",
         "https://s.example/storage/events/vi/s%E1%BB%B1%20ki%E1%BB%87n.png"},
    };
    // GetStorageLink takes folder and file before storage and language, unlike the order in Case.
    for (const Case& c : cases)
        EXPECT_EQ(GameLinks::GetStorageLink(c.folder, c.file, c.storage, c.lang), c.link)
            << c.folder << c.file;
}

TEST(GameLinks, GeneratedNamesMayBeRenamed) {
    // The prefix with its underscore is enough, even with nothing after it.
    for (const char* name : {"guest_1234", "fb_99", "apple_x", "plus_1", "ol_2", "guest_"})
        EXPECT_TRUE(GameLinks::AllowRename(name)) << name;
    // Matching is case-sensitive and only at the start: "olga" lacks the underscore, and "fbx_1"
    // does not begin with "fb_".
    for (const char* name : {"", "guest", "Guest_1", "my_guest_1", "olga", "fbx_1", "Trần Văn"})
        EXPECT_FALSE(GameLinks::AllowRename(name)) << name;
}

}  // namespace
}  // namespace vexaquz
