#pragma once

// Waiting for the web client's answers in a screen test that runs the real game client against a
// server on loopback. A fixture derives from AnswerWaits<Fixture>, records every answer into its
// `heard` and owns `rig` (a vxtest::ScreenRig); it then gets the frame pump and the waits.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "runtime/JsonRecord.h"

namespace vxtest {

struct Heard {
    std::string code;
    NxSdk::WebService::NxWebServiceStatus status = NxSdk::WebService::NxWebServiceStatus::INTERNET_ERROR;
    std::string data;
};

// The game service's host in such a test: signed in while the store holds a sign-in; counts the
// calls back to the sign-in screen.
class StoreLoginHost final : public vexaquz::GameWebService::Host {
public:
    bool IsSignedIn() const override { return store && store->_signinType != vexaquz::SigninType::NONE; }
    void GotoLogin() override { ++gotoLogin; }
    vexaquz::DatabaseManager* store = nullptr;
    int gotoLogin = 0;
};

template <class Fixture>
class AnswerWaits {
public:
    // Steps frames (and lets loopback answers in) until `done` or the time-out.
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Self().rig->http.Wait(std::chrono::milliseconds(2));
            Self().rig->app.Step();
        }
        return true;
    }

    // The first outcome of `code` heard since `from`.
    Heard Await(const std::string& code, size_t from) {
        const std::vector<Heard>& heard = Self().heard;
        std::optional<Heard> found;
        const bool answered = Pump([&] {
            for (size_t i = from; i < heard.size() && !found; ++i)
                if (heard[i].code == code) found = heard[i];
            return found.has_value();
        });
        EXPECT_TRUE(answered) << "no outcome for '" << code << "'";
        return found.value_or(Heard{code, NxSdk::WebService::NxWebServiceStatus::INTERNET_ERROR, {}});
    }
    Heard Call(const std::string& code, const std::function<void()>& send) {
        const size_t from = Self().heard.size();
        send();
        return Await(code, from);
    }
    bool WasHeard(const std::string& code, size_t from) const {
        const std::vector<Heard>& heard = static_cast<const Fixture&>(*this).heard;
        for (size_t i = from; i < heard.size(); ++i)
            if (heard[i].code == code) return true;
        return false;
    }

    // The answer's record; a failed or unreadable answer fails the test and gives a default.
    template <class T>
    static T Payload(const Heard& h) {
        EXPECT_EQ(h.status, NxSdk::WebService::NxWebServiceStatus::OK) << h.code << ": " << h.data;
        auto parsed = vx::ParseRecord<T>(h.data);
        EXPECT_TRUE(parsed) << h.code << ": " << parsed.error;
        return parsed ? std::move(*parsed) : T{};
    }

private:
    Fixture& Self() { return static_cast<Fixture&>(*this); }
};

}  // namespace vxtest
