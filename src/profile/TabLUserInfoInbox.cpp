/*
 * Builds the inbox list and runs its two request flows. Init empties the list and asks for the
 * messages; OnMailList turns the answer into mails_, from which OnFill fills the rows the scroll
 * shows. A tap opens the message popup, whose callback queues the id in reads_; OnMailRead takes
 * the front id off, applies the reward, marks the message and sends the next. Rows, empty note and
 * badge are all drawn from mails_, so a change has to reach mails_ first.
 */
#include "profile/TabLUserInfoInbox.h"

#include <algorithm>

#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "economy/EventClaim.h"
#include "menu/MenuBarController.h"
#include "profile/LInboxInfo.h"
#include "profile/UITabInboxItem.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr const char* TAG = "inbox";
constexpr const char* EMPTY_KEY = "50_PopupContents/SYS_EMAIL_EMPTY";
}  // namespace

int TabLUserInfoInbox::UnreadCount(const std::vector<DMailItem>& mails) {
    // An entry with a size above 0 is a spacer: one spacer, two unread messages and one read
    // message give 2.
    return static_cast<int>(std::count_if(mails.begin(), mails.end(),
                                          [](const DMailItem& m) { return m.size <= 0 && !m.IsRead(); }));
}

TabLUserInfoInbox::TabLUserInfoInbox(NxSdk::NxUiContext& ui) : vx::Node("TabLUserInfoInbox"), ui_(ui) {
    SetStretch(true);
    auto& list = Add<NxSdk::NxInfiniteScroll>(ui, NxSdk::NxInfiniteScroll::Type::Vertical, "scroll");
    list.SetStretch(true);
    list.IsPullTop = list.IsPullBottom = false;
    list.ItemSpacing = 0;
    // A spacer's size is its row height; an index outside mails_ falls back to the height of a
    // message row.
    list.OnHeight = [this](int index) {
        const auto at = static_cast<size_t>(index);
        if (index >= 0 && at < mails_.size() && mails_[at].size > 0) return static_cast<int>(mails_[at].size);
        return static_cast<int>(UITabInboxItem::HEIGHT);
    };
    list.RowTemplate = [this] {
        auto row = std::make_unique<UITabInboxItem>(ui_);
        // One listener per row made, not per message: a row is reused, and OpenMail reads the
        // message it holds at the tap.
        taps_.push_back(row->onTap.Connect([this](UITabInboxItem& tapped) { OpenMail(tapped); }));
        return row;
    };
    scroll = &list;
    fill_ = list.OnFill.Connect([this](int index, vx::Node& row) { OnFill(index, row); });

    auto& empty = Add<NxSdk::NxText>("txtEmpty");
    empty.SetFontSize(T::TEXT_BODY);
    empty.SetColor(T::GOLD_LIGHT);
    empty.SetAlign(vx::TextAlign::Center);
    empty.SetVAlign(vx::TextVAlign::Middle);
    empty.SetRichText(false);
    empty.SetSize({600, 80});
    empty.SetActive(false);
    txtEmpty = &empty;
    SetActive(false);
}

void TabLUserInfoInbox::Init() {
    SetActive(true);
    open_ = true;
    mails_.clear();
    scroll->RecycleAll();
    txtEmpty->SetActive(false);
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    // Set before the send, since OnMailList drops an answer while this is false.
    listPending_ = true;
    GameWebService::SendGetMailListRequest();
}

void TabLUserInfoInbox::Close() {
    open_ = false;
    listPending_ = false;
    // Reads in flight still get their answer: a granted reward is applied even after the tab closed.
    scroll->RecycleAll();
    SetActive(false);
}

void TabLUserInfoInbox::OnMailList(NxWebServiceStatus status, const std::string& data) {
    if (!listPending_) return;
    listPending_ = false;
    // This status also raises a notice, while other failures just show the empty list. The badge
    // keeps its number in both cases, as ShowBadge runs only after a list that parsed.
    if (status == NxWebServiceStatus::SERVER_EXCEPTION) {
        if (auto* toasts = NxSdk::NxNotifyController::Instance())
            toasts->AddNotify(EMPTY_KEY, NxSdk::TypeNotify::Error);
        LoadData({});
        return;
    }
    if (status != NxWebServiceStatus::OK) {
        LoadData({});
        return;
    }
    auto list = vx::ParseRecord<DListMail>(data);
    if (!list) {
        vx::LogWarning(TAG, "mailList answer unreadable: " + list.error);
        LoadData({});
        return;
    }
    LoadData(*list);
    ShowBadge();
}

void TabLUserInfoInbox::LoadData(const DListMail& dListMail) {
    mails_ = dListMail.data;
    scroll->RecycleAll();
    txtEmpty->SetText(ui_.Translate(EMPTY_KEY));
    // The note needs an open tab and a list with no entries at all; spacers count as entries here.
    txtEmpty->SetActive(open_ && mails_.empty());
    if (!mails_.empty()) scroll->InitData(static_cast<int>(mails_.size()));
}

void TabLUserInfoInbox::OnFill(int index, vx::Node& row) {
    auto* item = dynamic_cast<UITabInboxItem*>(&row);
    if (!item || index < 0 || static_cast<size_t>(index) >= mails_.size()) return;
    item->LoadItem(mails_[static_cast<size_t>(index)]);
}

UITabInboxItem* TabLUserInfoInbox::RowOf(const std::string& mailId) const {
    // Searches the row views, not mails_, because a message scrolled out of sight has no view. A
    // view assigned to no row is passed over, whatever id its dItem holds.
    for (int i = 0; i < scroll->PoolSize(); ++i) {
        auto* row = dynamic_cast<UITabInboxItem*>(scroll->View(i));
        if (row && scroll->RowOf(i) >= 0 && !row->IsSpacer() && row->dItem.id == mailId) return row;
    }
    return nullptr;
}

void TabLUserInfoInbox::OpenMail(UITabInboxItem& uiItem) {
    ui_.PlaySound("buttonclick_1");
    uiItemRead = uiItem.dItem.id;
    auto* layers = NxSdk::NxLayerController::Instance();
    auto* popup = layers ? layers->ShowLayer<LInboxInfo>(LInboxInfo::KEY) : nullptr;
    if (!popup) return;
    popup->Init(uiItem.dItem, [this, alive = Life().Watch()](const std::string& id) {
        if (alive.Alive()) RequestRead(id);
    });
}

void TabLUserInfoInbox::RequestRead(const std::string& mailId) {
    // An id in flight or still waiting is not queued twice; once its answer has come it may be
    // asked for again.
    if (std::find(reads_.begin(), reads_.end(), mailId) != reads_.end()) return;  // asked already
    reads_.push_back(mailId);
    // Only a request that finds the queue empty is sent at once. With A in flight, B waits until
    // the answer for A calls SendNextRead.
    if (reads_.size() == 1) SendNextRead();
}

void TabLUserInfoInbox::SendNextRead() {
    if (reads_.empty()) return;
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    GameWebService::SendMailReadRequest(reads_.front());
}

void TabLUserInfoInbox::OnMailRead(NxWebServiceStatus status, const std::string& data) {
    if (reads_.empty()) return;  // not asked by this tab
    // Copied, because pop_front destroys the string at the front.
    const std::string id = reads_.front();
    // Taken off whatever the status, so a failed read does not hold up those behind it; its
    // message stays unread.
    reads_.pop_front();
    if (status == NxWebServiceStatus::OK) {
        DatabaseManager* store = DatabaseManager::Instance();
        // The gold and items granted; an empty or unreadable payload grants nothing here and
        // still marks the message read.
        if (store && !data.empty()) EventClaim::Apply(data, *store, NxSdk::NxLayerController::Instance());
        MarkRead(id);
        ShowBadge();
    }
    SendNextRead();
}

void TabLUserInfoInbox::MarkRead(const std::string& mailId) {
    // The entry is marked as well as the visible row: OnFill reads mails_ when a row is filled
    // again, and the badge is counted from it.
    for (DMailItem& mail : mails_)
        if (mail.id == mailId) mail.SetRead();
    if (UITabInboxItem* row = RowOf(mailId)) row->SetRead();
}

void TabLUserInfoInbox::ShowBadge() const {
    if (auto* bar = MenuBarController::Instance()) bar->MailCheck(UnreadCount(mails_));
}

}  // namespace vexaquz
