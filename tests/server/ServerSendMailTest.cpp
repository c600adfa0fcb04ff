// The operator's gift (--send-mail): every player present at the start gets one message with the
// reward, claimed once; a reward the shop does not know stops the start.
#include <stdexcept>

#include "ServerFixture.h"
#include "app/ServerConfig.h"

namespace vexaquz::server::test {
namespace {

class ServerSendMailTest : public ServerFixture {
protected:
    void Adjust(ServerConfig& c) const override { c.sendMail = gift_; }
    std::string gift_;
};

TEST_F(ServerSendMailTest, EveryPlayerGetsTheGiftOnceAtTheNextStart) {
    const std::string a = Guest("dev-gift-a");
    const std::string b = Guest("dev-gift-b");
    gift_ = "102-2,5000";
    RestartServer();
    for (const std::string& t : {a, b}) {
        const Answer list = Get("mailList", "?page=0", t);
        ASSERT_TRUE(list.Ok());
        ASSERT_EQ(list.data["data"].size(), 2u);  // the gift over the welcome message
        const auto gift = list.data["data"][0];
        EXPECT_EQ(gift["reward"], "102-2,5000");
        EXPECT_EQ(gift["readed"], "0");
        const int64_t before = GoldOf(t);
        ASSERT_TRUE(Post("mailRead", {{"id", gift["id"]}}, t).Ok());
        EXPECT_EQ(GoldOf(t), before + 5000);
        ASSERT_TRUE(Post("mailRead", {{"id", gift["id"]}}, t).Ok());
        EXPECT_EQ(GoldOf(t), before + 5000);
    }
    // A player who came after the start has only the welcome message.
    EXPECT_EQ(Get("mailList", "?page=0", Guest("dev-gift-c")).data["data"].size(), 1u);
}

TEST_F(ServerSendMailTest, AnUnknownRewardStopsTheStart) {
    Guest("dev-gift-d");
    ServerConfig c = MakeConfig();
    c.sendMail = "999-1";
    EXPECT_THROW(ServerApp(c, [] { return kStart; }), std::runtime_error);
    const char* argv[] = {"vexaquz-server", "--send-mail", "101-3,1000"};
    ServerConfig parsed;
    std::string error;
    ASSERT_TRUE(LoadServerConfig(3, argv, parsed, error)) << error;
    EXPECT_EQ(parsed.sendMail, "101-3,1000");
}

}  // namespace
}  // namespace vexaquz::server::test
