// The claim of the gift popups: only the awaited answer reaches the popup, once; hiding the popup
// forgets a claim on its way; without an advertising manager no video is awaited.
#include "economy/GiftClaim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsCode.h"
#include "backend/APICode.h"
#include "runtime/VirtualClock.h"

namespace vexaquz {
namespace {

using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServiceStatus;

TEST(GiftClaimTest, HandsOnTheAwaitedAnswerOnceAndForgetsItWhenStopped) {
    vx::HttpClient http;
    vx::VirtualClock clock{0};
    NxWebServiceController web{http, clock};
    GiftClaim claim(APICode::LEVELUPREWARD_RECEIVE, AdsCode::LEVELUPGIFT_X2);
    std::vector<std::string> answers;
    int watched = 0;
    claim.Listen([&] { ++watched; },
                 [&](NxWebServiceStatus, const std::string& data) { answers.push_back(data); });
    auto answer = [&](const char* code, const char* data) {
        web.RaiseWebServiceResponse(code, NxWebServiceStatus::OK, data, "");
    };

    answer(APICode::LEVELUPREWARD_RECEIVE, "nothing sent");
    claim.Sent();
    answer(APICode::EVENT_DAILYREWARD_RECEIVED, "another gift's");
    EXPECT_TRUE(claim.Claiming());
    answer(APICode::LEVELUPREWARD_RECEIVE, "claimed");
    answer(APICode::LEVELUPREWARD_RECEIVE, "twice");
    EXPECT_EQ(answers, std::vector<std::string>{"claimed"});
    EXPECT_FALSE(claim.Claiming());

    // Hidden with a claim on its way: its late answer reaches nobody.
    claim.Sent();
    claim.Stop();
    EXPECT_FALSE(claim.Claiming());
    answer(APICode::LEVELUPREWARD_RECEIVE, "late");
    EXPECT_EQ(answers.size(), 1u);

    claim.PlayVideo();
    EXPECT_FALSE(claim.Watching()) << "no advertising manager, no video";
    EXPECT_EQ(watched, 0);
}

}  // namespace
}  // namespace vexaquz
