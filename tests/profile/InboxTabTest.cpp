// The inbox tab and the message popup on the headless stage: the rows, the answers to
// "mailList" and "mailRead", the badge, and a reward claimed exactly once.
#include <gtest/gtest.h>

#include "economy/LReward.h"
#include "economy/UILRewardItem.h"
#include "profile/LInboxInfo.h"
#include "profile/ProfileTabRig.h"
#include "profile/UITabInboxItem.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"

namespace vexaquz {
namespace {

// Builds one message as the backend sends it, every value a string, flags included. An empty
// reward means there is nothing to claim, and type "5" is the invitation in these tests. The title
// comes from the id, so "9" is shown as "Title 9".
nlohmann::json Mail(const std::string& id, const std::string& type, const std::string& readed,
                    const std::string& reward, const std::string& content = "Line one") {
    return {{"id", id},
            {"userid", "42"},
            {"messenger_type", type},
            {"content", content},
            {"status", "1"},
            {"time", "2027-01-01 06:00:00"},
            {"name", "Title " + id},
            {"readed", readed},
            {"reward", reward}};
}

class InboxTabTest : public profiletest::ProfileTabRig {
protected:
    explicit InboxTabTest(const std::string& language = "vi") : ProfileTabRig(language) {}

    // Opens the inbox on a list the backend answers with.
    void OpenWith(const std::vector<nlohmann::json>& mails) {
        nlohmann::json list = nlohmann::json::object();
        // Set as an array explicitly, so that no mails gives "data":[] and not null.
        list["data"] = nlohmann::json::array();
        for (const auto& m : mails)
            list["data"].push_back(m);
        list["total_page"] = 1;
        // The answer has to be scripted before Init(), which sends the request. The list goes in
        // as dumped text because the backend carries its data as a string inside the envelope.
        Reply("mailList", list.dump());
        inbox->Init();
        Settle();
    }
    LInboxInfo* Info() const { return rig.layers->GetLayer<LInboxInfo>(); }
    // Clicks the row and gives the popup half a second to appear. It does not wait for the
    // backend, so a test that looks at the effect of "mailRead" calls Settle() afterwards.
    void Open(const std::string& id) {
        UITabInboxItem* row = inbox->RowOf(id);
        ASSERT_NE(row, nullptr) << id;
        row->button->Click();
        rig.app.StepSeconds(0.5);
        ASSERT_NE(Info(), nullptr);
    }
    bool BadgeShown() const { return bar_->goInboxNotify->ActiveSelf(); }
    std::string Badge() const { return bar_->txtInboxCount->Text(); }
};

TEST_F(InboxTabTest, RowsShowTheirMessageInTheReadOrUnreadLook) {
    std::vector<DMailItem> mails(4);
    // In these literals "\\n" is a backslash and the letter n, not a line break: that is how the
    // text of a message marks its lines.
    mails[0].id = "1", mails[0].name = "Gift", mails[0].content = "Take it\\nSecond",
    mails[0].reward = "101-3";
    mails[1].id = "2", mails[1].name = "Old", mails[1].content = "Seen", mails[1].readed = "1";
    mails[2].id = "3", mails[2].name = "Friend", mails[2].messenger_type = "5",
    mails[2].content = "Hi\\nPlay with me";
    mails[3].id = "", mails[3].size = 60;  // a spacer
    DListMail list;
    list.data = mails;
    // The tab's own request is answered first, so no late answer can replace the list loaded by
    // hand below.
    OpenWith({});
    inbox->LoadData(list);
    rig.app.Step();
    // Messages 1 and 3 are unread. Message 2 is read, and the spacer does not count although it
    // has no read mark either.
    EXPECT_EQ(TabLUserInfoInbox::UnreadCount(inbox->Mails()), 2);

    struct Case {
        const char* id;
        std::string content;
        bool reward, read;
    };
    // An ordinary row shows the first line of its content, while the type "5" row shows the
    // second: "Hi\\nPlay with me" gives "Play with me".
    for (const Case& c : {Case{"1", "Take it", true, false}, Case{"2", "Seen", false, true},
                          Case{"3", "Play with me", false, false}}) {
        UITabInboxItem* row = inbox->RowOf(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->txtContent->Text(), c.content) << c.id;
        EXPECT_EQ(row->imgReward->ActiveSelf(), c.reward) << c.id;
        const UITabInboxItem::ColorSet look =
            c.read ? UITabInboxItem::ReadColors() : UITabInboxItem::UnreadColors();
        EXPECT_EQ(row->txtTitle->GetColor(), look.title) << c.id;
        EXPECT_EQ(row->imgReward->Tint(), look.rewardIcon) << c.id;
    }
    EXPECT_EQ(inbox->RowOf("1")->imgReward->Tint(), vx::Color::White());
    // Without this the loop above would also pass if both looks had the same title colour.
    EXPECT_NE(UITabInboxItem::ReadColors().title, UITabInboxItem::UnreadColors().title);

    // The spacer: its own height, no content, no reaction.
    EXPECT_EQ(inbox->scroll->RowSize(3), 60);
    UITabInboxItem* spacer = nullptr;
    // The spacer has no id to look it up by, so the pooled views are searched for the one now
    // showing index 3 of the list.
    for (int i = 0; i < inbox->scroll->PoolSize(); ++i)
        if (inbox->scroll->RowOf(i) == 3) spacer = dynamic_cast<UITabInboxItem*>(inbox->scroll->View(i));
    ASSERT_NE(spacer, nullptr);
    EXPECT_TRUE(spacer->IsSpacer());
    EXPECT_FALSE(spacer->button->ActiveSelf());
    // The click is sent straight to the hidden button, to show that even then no popup opens.
    spacer->button->Click();
    rig.app.StepSeconds(0.5);
    EXPECT_EQ(Info(), nullptr);

    // SetRead recolours.
    ASSERT_NE(inbox->RowOf("1"), nullptr);
    inbox->RowOf("1")->SetRead();
    EXPECT_EQ(inbox->RowOf("1")->txtTitle->GetColor(), UITabInboxItem::ReadColors().title);
}

TEST_F(InboxTabTest, TheListSetsTheBadgeToTheUnreadCountAndAnEmptyInboxSaysSo) {
    OpenWith({Mail("3", "1", "0", ""), Mail("2", "1", "0", "101-1"), Mail("1", "1", "1", "")});
    EXPECT_EQ(Requests("mailList"), 1U);
    EXPECT_EQ(inbox->Mails().size(), 3U);
    EXPECT_TRUE(BadgeShown());
    // Messages 3 and 2 are unread and 1 is read; having a reward makes no difference to the count.
    EXPECT_EQ(Badge(), "2");
    EXPECT_FALSE(inbox->txtEmpty->ActiveSelf());

    OpenWith({Mail("1", "1", "1", "")});
    // With nothing unread the badge is hidden, not shown as "0".
    EXPECT_FALSE(BadgeShown());

    // Status 101: the notice, an empty list.
    backend_.Reply("/api/mailList", {200, ""});
    // The body itself is empty here, without the envelope that Reply() would put around it.
    inbox->Init();
    Settle();
    EXPECT_TRUE(inbox->Mails().empty());
    EXPECT_NE(profiletest::AllText(rig.toasts->Content())
                  .find(rig.ui.Translate("50_PopupContents/SYS_EMAIL_EMPTY")),
              std::string::npos);
    EXPECT_TRUE(inbox->txtEmpty->ActiveSelf());

    // Garbage: an empty list, no crash, the badge as it was.
    Reply("mailList", "{\"data\": 7}");
    // The envelope is valid and so is the JSON; only the type is wrong, a number where the array
    // of messages belongs.
    inbox->Init();
    Settle();
    EXPECT_TRUE(inbox->Mails().empty());
}

TEST_F(InboxTabTest, AMessageWithoutRewardIsReadWhenOpenedAndAnInvitationShowsItsButton) {
    OpenWith(
        {Mail("9", "1", "0", ""), Mail("8", "5", "0", "", "Hello\\nJoin my game"), Mail("7", "1", "1", "")});
    EXPECT_EQ(Badge(), "2");
    Reply("mailRead", "");
    Open("9");
    // Checked before Settle(): what the popup shows comes from the list, not from the "mailRead"
    // answer.
    EXPECT_FALSE(Info()->ButtonShown());
    EXPECT_EQ(Info()->ShownRewards(), 0U);
    EXPECT_EQ(Info()->txtTitle->Text(), "Title 9");
    Settle();
    EXPECT_EQ(Requests("mailRead"), 1U);
    EXPECT_EQ(LastParam("mailRead", "id"), "9");
    // Mails() keeps the order of the answer, so index 0 is message "9". An OK status is enough to
    // mark it read, even with empty data.
    EXPECT_TRUE(inbox->Mails()[0].IsRead());
    EXPECT_EQ(inbox->RowOf("9")->txtTitle->GetColor(), UITabInboxItem::ReadColors().title);
    EXPECT_EQ(Badge(), "1");
    Info()->BtBackClickListener();
    rig.app.StepSeconds(0.5);

    Open("8");
    EXPECT_TRUE(Info()->ButtonShown());
    EXPECT_EQ(Info()->txtAction->Text(), rig.ui.Translate("INVITATION"));
    // The popup turns the two characters "\\n" into a real line break and shows both lines, unlike
    // the row.
    EXPECT_EQ(Info()->txtContent->Text(), "Hello\nJoin my game");
    Settle();
    EXPECT_FALSE(BadgeShown());
    Info()->BtAcceptClickListener();
    Settle();
    // One request for "9" and one for "8", both sent by opening them.
    EXPECT_EQ(Requests("mailRead"), 2U);  // accepting an invitation claims nothing

    // Opening a message already read sends nothing.
    Open("7");
    Settle();
    EXPECT_EQ(Requests("mailRead"), 2U);
}

TEST_F(InboxTabTest, ARewardIsClaimedOnAcceptOnceAndAppliedFromTheAnswer) {
    // Entries are separated by commas. "101-3" names shop item 101, which SignedIn() lists as
    // "energie", and ends as 3 of them in the bag; the bare "1000" is gold.
    OpenWith({Mail("5", "1", "0", "101-3,102-2,201-7,1000")});
    Open("5");
    LInboxInfo& info = *Info();
    ASSERT_EQ(info.ShownRewards(), 4U);
    EXPECT_TRUE(info.ButtonShown());
    EXPECT_EQ(info.txtAction->Text(), rig.ui.Translate("RECEIVE_REWARD"));
    // Three to a row at 0.7 scale; the list grows a row at a time.
    EXPECT_EQ(info.uiRewards[0]->Position(), (vx::Vec2{-195, 150}));
    EXPECT_EQ(info.uiRewards[2]->Position(), (vx::Vec2{195, 150}));
    // The fourth reward wraps to the first column, x back at -195, and one row on: 150 + 210 =
    // 360.
    EXPECT_EQ(info.uiRewards[3]->Position(), (vx::Vec2{-195, 360}));
    EXPECT_FLOAT_EQ(info.uiRewards[0]->Scale().x, 0.7F);
    EXPECT_FLOAT_EQ(LInboxInfo::RewardListHeight(3), 280);
    // Three rewards fill one row, 280 high; a fourth starts a second row and adds 220.
    EXPECT_FLOAT_EQ(LInboxInfo::RewardListHeight(4), 500);
    // Gives a request wrongly sent on opening the time to reach the backend, so that the zero
    // below means something.
    Settle();
    EXPECT_EQ(Requests("mailRead"), 0U);  // only the player's accept claims it

    Reply("mailRead",
          R"({"money":"13500","money_add":"1000","gao":"","list_item":"101-3,102-2,201-7,1000"})");
    info.BtAcceptClickListener();
    info.BtAcceptClickListener();  // a second tap while it closes
    Settle();
    EXPECT_EQ(Requests("mailRead"), 1U);
    // The 12500 from SignedIn() plus the 1000 of gold is the 13500 that the answer gives as
    // "money".
    EXPECT_EQ(store_->_user.gold_money, 13500);
    ASSERT_NE(store_->GetBagItem(ProductType::PUZZLE, "energie"), nullptr);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "energie")->GetNumber(), 3);
    auto* reward = rig.layers->GetLayer<LReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->ShownCount(), 4U);
    EXPECT_TRUE(inbox->Mails()[0].IsRead());
    EXPECT_FALSE(BadgeShown());

    // Opened again: the rewards show, nothing to claim.
    reward->BtCloseClickListener();
    rig.app.StepSeconds(0.5);
    Open("5");
    EXPECT_FALSE(Info()->ButtonShown());
    Settle();
    EXPECT_EQ(Requests("mailRead"), 1U);
}

TEST_F(InboxTabTest, AnUnreadableOrFailedReadAnswer) {
    OpenWith({Mail("2", "1", "0", "101-1"), Mail("1", "1", "0", "102-1")});
    // Unreadable: nothing granted, the message still read.
    Reply("mailRead", "not json");
    // The envelope is fine and only its data is not JSON, so the status is OK and the message
    // counts as read, while there is no reward to apply.
    Open("2");
    Info()->BtAcceptClickListener();
    Settle();
    EXPECT_EQ(store_->_user.gold_money, 12500);
    EXPECT_EQ(rig.layers->GetLayer<LReward>(), nullptr);
    EXPECT_TRUE(inbox->Mails()[0].IsRead());
    // Two were unread; only message "1" is left.
    EXPECT_EQ(Badge(), "1");
    // Refused: the message stays unread and can be claimed again.
    Fail("mailRead");
    // From here on "mailRead" is answered with an error inside the envelope, so the status is not
    // OK.
    Open("1");
    Info()->BtAcceptClickListener();
    Settle();
    EXPECT_FALSE(inbox->Mails()[1].IsRead());
    EXPECT_EQ(Badge(), "1");
}

}  // namespace
}  // namespace vexaquz
