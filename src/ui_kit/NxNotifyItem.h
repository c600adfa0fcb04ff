#pragma once

#include <array>
#include <deque>
#include <string>

#include "runtime/Node.h"
#include "runtime/Steps.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxPanel;
class NxText;

enum class TypeNotify { Normal = 0, Error = 1, Success = 2, Other = 3 };

struct NotifyItemData {
    TypeNotify type = TypeNotify::Normal;
    std::string content;  // a translation key or plain text
};

// One toast bubble. Shows the messages of its queue one after another: each fades in below the
// top edge and stays timeDelay + (its untranslated length in UTF-16 units / 15) seconds; when the
// queue is empty the bubble stops taking messages (isActive false), rises off the top and hides.
class NxNotifyItem : public vx::Node {
public:
    static constexpr float SHOW_Y = 100;    // below the top edge
    static constexpr float LEAVE_Y = -150;  // above it
    static constexpr double FADE_IN = 0.2;
    static constexpr double LEAVE_TIME = 0.5;
    static constexpr double HIDE_AFTER = 0.6;
    static constexpr float MAX_WIDTH = 660;

    explicit NxNotifyItem(NxUiContext& ui, std::string name = "noti");

    float timeDelay = 2;
    bool isActive = false;
    std::deque<NotifyItemData> contents;
    NotifyItemData currentItem;
    std::array<vx::Color, 4> cBackgrounds;
    std::array<vx::Color, 4> cTexts;

    // Puts an item in the queue and starts showing (the bubble must be hidden).
    void Begin(NotifyItemData item);
    // Seconds an item stays on screen.
    double StayTime(const NotifyItemData& item) const;

    NxText& Text() const { return *txtNoti_; }

private:
    vx::Steps ShowLoop();
    void ShowItem(const NotifyItemData& item);

    NxUiContext& ui_;
    NxPanel* imgBackground_ = nullptr;
    NxPanel* icon_ = nullptr;
    NxText* iconGlyph_ = nullptr;
    NxText* txtNoti_ = nullptr;
};

}  // namespace NxSdk
