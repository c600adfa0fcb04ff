#pragma once

#include <functional>
#include <string>

#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"

namespace vexaquz {

// The claim of a gift popup: sent plain, or doubled once a rewarded video was watched to its end.
// One claim and one video are awaited at a time; while the popup shows, the claim hears the web
// answers and the video ends and hands the popup only the ones it awaits.
class GiftClaim {
public:
    using Answered =
        std::function<void(NxSdk::WebService::NxWebServiceStatus status, const std::string& data)>;

    // `answerCode`: the claim's answer; `videoCode`: the video that doubles the gift.
    GiftClaim(const char* answerCode, const char* videoCode)
        : answerCode_(answerCode), videoCode_(videoCode) {}

    // From ShowLayer: `watched` runs when the awaited video was watched to its end, `answered`
    // with the awaited claim's answer (awaited no longer by then).
    void Listen(std::function<void()> watched, Answered answered);
    // From HideLayer: stops listening, and nothing is awaited any more.
    void Stop();

    // The claim is sent: its answer is awaited.
    void Sent() { claiming_ = true; }
    // Shows the video, or tells the player none is ready; its end is awaited when it shows.
    void PlayVideo();
    bool Claiming() const { return claiming_; }
    bool Watching() const { return watching_; }

private:
    const char* answerCode_;
    const char* videoCode_;
    bool claiming_ = false, watching_ = false;
    vx::Connection web_, ads_;
};

}  // namespace vexaquz
