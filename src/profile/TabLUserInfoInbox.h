#pragma once

#include <deque>
#include <string>
#include <vector>

#include "backend/DListMail.h"
#include "backend/NxWebServiceRecords.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {
class NxInfiniteScroll;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UITabInboxItem;

// The profile's inbox: the player's messages, newest first, one recycled row each, and the
// message popup "LInboxInfo". The tab sends "mailList" and "mailRead" and acts only on the
// answers to its own requests. Reads go one at a time, in the order they were asked for: the
// answer of "mailRead" does not name its message, so the one in flight is the one it is for.
class TabLUserInfoInbox : public vx::Node {
public:
    // Unread messages of a list (spacers are not messages).
    static int UnreadCount(const std::vector<DMailItem>& mails);

    explicit TabLUserInfoInbox(NxSdk::NxUiContext& ui);

    // Shows the tab and asks for the list ("mailList").
    void Init();
    void Close();
    bool IsOpen() const { return open_; }
    // The whole handling of the two answers: the list, the notices, the menu bar's badge, and
    // for a read message its gold, its items and the reward popup.
    void OnMailList(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);
    void OnMailRead(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);

    // Shows a list.
    void LoadData(const DListMail& dListMail);
    // A row tapped: opens its message.
    void OpenMail(UITabInboxItem& uiItem);
    // Asks the server to mark a message read (and grant its reward).
    void RequestRead(const std::string& mailId);

    const std::vector<DMailItem>& Mails() const { return mails_; }
    // The row showing a message, when one does.
    UITabInboxItem* RowOf(const std::string& mailId) const;

    NxSdk::NxInfiniteScroll* scroll = nullptr;
    NxSdk::NxText* txtEmpty = nullptr;
    // The message opened last.
    std::string uiItemRead;

private:
    void OnFill(int index, vx::Node& row);
    void MarkRead(const std::string& mailId);
    void SendNextRead();
    void ShowBadge() const;

    NxSdk::NxUiContext& ui_;
    bool open_ = false;
    bool listPending_ = false;
    std::vector<DMailItem> mails_;
    std::deque<std::string> reads_;  // front: in flight
    vx::Connection fill_;
    std::vector<vx::Connection> taps_;
};

}  // namespace vexaquz
