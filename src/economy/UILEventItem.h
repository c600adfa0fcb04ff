#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/DEventList.h"
#include "common/NxPicture.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class DatabaseManager;

// One row of the events list: the event's banner (or, without one, a white panel with its name),
// its period and a marker when a gift is waiting. A multi-language banner carries the name in its
// picture, so the name text empties once it shows. Rows are recycled: every load starts from the
// event alone (marker, banner and texts), and a late banner for the previous event is dropped.
class UILEventItem : public vx::Node {
public:
    static constexpr float WIDTH = 700;
    static constexpr float HEIGHT = 185;
    static constexpr const char* IMAGE_FOLDER = "imgs";

    // Where a banner comes from and the file it is cached in.
    struct Banner {
        std::string address;
        std::string localName;
        bool multiLanguage = false;
    };
    // A full address ("://") is used as it is and cached under its last path segment; a storage
    // file name is fetched from storage/imgs/<language>/<img> and cached as "<name><language>.<ext>".
    // Nothing for an empty img.
    static std::optional<Banner> BannerFor(std::string_view img, std::string_view storageLink,
                                           std::string_view languageCode);
    // "" without a period, else timeLabel + ": " + the period, wrapped in the colour tag the
    // event's name begins with.
    static std::string TimeText(const DEventItem& item, std::string_view timeLabel);
    // A gift of this event type is waiting: the daily gift not claimed today, the first-purchase
    // gift never claimed, a level gift open at the player's level.
    static bool HasNewGift(std::string_view type, DatabaseManager* store);

    explicit UILEventItem(NxSdk::NxUiContext& ui);

    void LoadItem(const DEventItem& item);
    void SetNotify(bool isShow);
    bool IsMultiLanguageBanner() const { return bannerMulti_; }

    NxSdk::NxButton* button = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtTime = nullptr;
    NxSdk::NxPanel* imgBackground = nullptr;
    vx::ImageNode* imgBanner = nullptr;
    vx::Node* goNotify = nullptr;
    vx::Node* goEvent = nullptr;
    DEventItem dItem;
    NxSdk::NxSprite texBanner;
    // Tapped, with the row's event.
    vx::Signal<const DEventItem&> onTap;

private:
    void LoadBanner();
    void ShowBanner(const NxSdk::NxSprite& sprite);
    void ReleaseBanner();

    std::string bannerAddress_;  // the banner this row waits for or shows
    bool bannerMulti_ = false;
    vx::Connection click_;
};

}  // namespace vexaquz
