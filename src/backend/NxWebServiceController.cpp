/*
 * Turns an API key into an HTTP request and turns the finished transfer into one outcome for the
 * listeners. GET and POST both resolve their address through the key map and meet in `Send`, which
 * adds the shared headers. Its completion then either classifies and unwraps a body or, for a
 * failed transfer, consults the lost-connection window. Both branches run their popups and
 * handlers first and end in `RaiseWebServiceResponse`. The API list must be loaded before a key
 * can resolve; the token is read when a request is sent, the ignore list when its answer arrives.
 */
#include "backend/NxWebServiceController.h"

#include <algorithm>
#include <exception>

#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace NxSdk::WebService {

namespace {

constexpr const char* TAG = "webservice";

NxWebServiceController* registered = nullptr;

// `substr` clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A language tag fit for a header: letters, digits and '-' only, so no stored code can break it.
bool IsHeaderToken(std::string_view text) {
    // Empty text fails too, which is how a source with no language to offer ends up sending no
    // header.
    if (text.empty() || text.size() > 35) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Callbacks of other parts run inside a completion; one that throws must not cost the listeners
// their outcome.
void EmitSafely(vx::Signal<>& signal, const char* what) {
    try {
        signal.Emit();
    } catch (const std::exception& e) {
        vx::LogError(TAG, std::string(what) + " callback failed: " + e.what());
    } catch (...) {
        vx::LogError(TAG, std::string(what) + " callback failed");
    }
}

// The envelope of a body. A number or a flag in place of the `data` string is read as its text;
// an object or an array there (or anything else out of shape) makes the envelope unreadable.
vx::JsonResult<NxBaseResponseData> ParseEnvelope(std::string_view body) {
    // Parsed to a tree first because `data` has to be rewritten before the typed conversion:
    // {"error":0,"data":5} is converted as if it held "5".
    auto doc = vx::ParseJson(body);
    if (!doc) return {std::nullopt, std::move(doc.error)};
    if (doc->is_object()) {
        auto data = doc->find("data");
        if (data != doc->end() && (data->is_number() || data->is_boolean())) *data = vx::DumpJson(*data);
    }
    return vx::FromJson<NxBaseResponseData>(*doc);
}

}  // namespace

NxWebServiceController::NxWebServiceController(vx::HttpClient& http, const vx::Clock& clock,
                                               NxWebServicePresenter* presenter, std::string_view apiData)
    : http_(http), clock_(clock), presenter_(presenter) {
    if (registered == nullptr) {
        registered = this;
    } else {
        vx::LogWarning(TAG, "a second web service controller was created; Instance() keeps the first");
    }
    // A list that fails to load does not stop construction: an unparsable one leaves the default
    // domain and an empty key map.
    if (!apiData.empty() && !LoadApiList(apiData)) vx::LogError(TAG, "the built-in API list did not load");
}

NxWebServiceController::~NxWebServiceController() {
    // Completions capture `this`, so requests in flight are dropped before any member goes away.
    http_.CancelAll(lifetime_);
    // The test keeps an unregistered controller from clearing the first one's entry. A later
    // controller still alive is not promoted when the registered one goes.
    if (registered == this) registered = nullptr;
}

NxWebServiceController* NxWebServiceController::Instance() {
    return registered;
}

bool NxWebServiceController::LoadApiList(std::string_view jsonData) {
    auto doc = vx::ParseRecord<NxWebServiceApi>(jsonData);
    if (!doc) {
        vx::LogError(TAG, "API list unreadable: " + doc.error);
        return false;
    }
    // Reached only after a successful parse, so a broken document leaves the previous domain and
    // keys in use.
    domain_ = doc->domain;
    apiLists_.clear();
    for (const NxWebServiceApiItem& item : doc->apis) {
        // `emplace` never overwrites, so the first path of a repeated key stays. Keys a, b, a, c
        // leave a and b loaded; c is not reached.
        if (!apiLists_.emplace(item.key, item.value).second) {
            vx::LogError(TAG, "API list repeats the key '" + item.key + "'; loading stopped there");
            return false;
        }
    }
    return true;
}

vx::Connection NxWebServiceController::AddListener(Listener listener) {
    // A listener that throws must not keep the others from hearing the outcome.
    return onWebServiceResponse_.Connect(
        [listener = std::move(listener)](const std::string& code, NxWebServiceStatus status,
                                         const std::string& data, const std::string& baseData) {
            try {
                listener(code, status, data, baseData);
            } catch (const std::exception& e) {
                vx::LogError(TAG, "listener failed on '" + code + "': " + e.what());
            } catch (...) {
                vx::LogError(TAG, "listener failed on '" + code + "'");
            }
        });
}

std::string NxWebServiceController::BuildAddress(const std::string& code, std::string_view reqData,
                                                 vx::HttpMethod method) const {
    auto it = apiLists_.find(code);
    // An unknown key yields the bare domain, without the query text.
    if (it == apiLists_.end()) return domain_;
    std::string address = it->second;
    if (method == vx::HttpMethod::Get) address += reqData;
    if (!StartsWith(address, "http")) address = domain_ + address;
    return address;
}

void NxWebServiceController::SendGetRequest(const std::string& code, std::string_view reqData, bool isData) {
    vx::HttpRequest request;
    request.method = vx::HttpMethod::Get;
    request.url = BuildAddress(code, reqData, request.method);
    Send(code, std::move(request), isData);
}

void NxWebServiceController::SendPostRequest(const std::string& code, vx::HttpFields data, bool isData) {
    vx::HttpRequest request;
    request.method = vx::HttpMethod::Post;
    request.url = BuildAddress(code, {}, request.method);
    request.form = std::move(data);
    Send(code, std::move(request), isData);
}

void NxWebServiceController::Send(const std::string& code, vx::HttpRequest request, bool isData) {
    // Copied into the request here, so a later `SetTimeOut` leaves requests already sent as they
    // were.
    request.timeout = timeOut_;
    // The HTTP client always sends an empty "Expect", so no 100-continue handshake takes place.
    if (!token_.empty()) request.headers.emplace_back("Authorization", token_);
    // Asked once and held in a local, so the text that passed the check is the text that is sent.
    if (languageSource_)
        if (std::string language = languageSource_(); IsHeaderToken(language))
            request.headers.emplace_back("Accept-Language", std::move(language));
    vx::LogDebug(TAG, "send '" + code + "'");
    // `code` is captured as a copy because the caller's string may be gone by the time the
    // transfer finishes.
    http_.Send(std::move(request), lifetime_, [this, code, isData](const vx::HttpResponse& response) {
        if (response.ok) {
            HandleResponse(code, response.body, isData);
        } else {
            // The error name and HTTP status go to the log only; listeners get INTERNET_ERROR
            // whatever the cause.
            vx::LogInfo(TAG, "'" + code + "' failed: " + vx::HttpErrorName(response.error) + " " +
                                 std::to_string(response.status));
            HandleNetworkError(code);
        }
    });
}

NxWebServiceStatus NxWebServiceController::CheckError(std::string_view response) {
    if (NxCommon::CheckResponseError(response)) return NxWebServiceStatus::SERVER_EXCEPTION;
    // The first letter is left out so that either case matches. This test has to come before the
    // general "Message" test, which would turn a refusal worded as {"Message":"Authorization has
    // been denied..."} into SERVER_EXCEPTION.
    if (response.find("uthorization has been denied for this request") != std::string_view::npos)
        return NxWebServiceStatus::AUTHORIZATION_EXCEPTION;
    // Must precede the next test, whose text is a prefix of this one; swapped, every success
    // message would count as a server error.
    if (response.find(R"({"Message":"Success")") != std::string_view::npos) return NxWebServiceStatus::OK;
    if (response.find(R"({"Message":")") != std::string_view::npos)
        return NxWebServiceStatus::SERVER_EXCEPTION;
    return NxWebServiceStatus::OK;
}

void NxWebServiceController::HandleResponse(const std::string& code, const std::string& response,
                                            bool isData) {
    NxWebServiceStatus status = CheckError(response);
    // Replaced only by the payload of a readable envelope with error 0. In every other case
    // listeners get the whole body as both `data` and `baseData`.
    std::string data = response;
    switch (status) {
        case NxWebServiceStatus::OK:
            if (isData) {
                auto envelope = ParseEnvelope(response);
                if (!envelope) {
                    // Unreadable, null or `data` not a string: the listener gets the body as is.
                    vx::LogWarning(TAG, "'" + code + "' envelope unreadable: " + envelope.error);
                    status = NxWebServiceStatus::ERROR;
                } else if (envelope->error == 0) {
                    data = std::move(envelope->data);
                } else {
                    HideLoading();
                    // An ignored key loses only the popup; its listeners still receive ERROR. A
                    // null `msg` shows as empty text.
                    if (!IsIgnored(code)) OpenPopup("ERROR", envelope->msg.value_or(std::string()));
                    status = NxWebServiceStatus::ERROR;
                }
            }
            break;
        case NxWebServiceStatus::SERVER_EXCEPTION:
            HideLoading();
            break;
        case NxWebServiceStatus::AUTHORIZATION_EXCEPTION:
            HideLoading();
            // Runs before the outcome is raised, so listeners meet whatever state the logout
            // handler left.
            EmitSafely(onLogout, "logout");
            break;
        default:
            break;
    }
    RaiseWebServiceResponse(code, status, data, response);
}

void NxWebServiceController::HandleNetworkError(const std::string& code) {
    HideLoading();
    // The window check stands first so that errors of ignored keys also count towards it. When it
    // returns true, its callback takes the place of the popup.
    if (!CheckLostInternetSoFar() && !IsIgnored(code))
        OpenPopup("NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION");
    RaiseWebServiceResponse(code, NxWebServiceStatus::INTERNET_ERROR, std::string(), std::string());
}

// Measures from the recorded error, not from the latest one. With errors at 10, 200 and 311
// seconds, the first is recorded, the second (190 later) changes nothing, and the third (301
// later) fires the callback and becomes the new mark. A gap of exactly 300 does not fire.
bool NxWebServiceController::CheckLostInternetSoFar() {
    const double now = clock_.Now();
    if (!lastTimeInternetError_) {
        lastTimeInternetError_ = now;
        return false;
    }
    if (now - *lastTimeInternetError_ > LOST_INTERNET_SECONDS) {
        // Stored before the callback runs, so a handler that resets or moves the mark has the last
        // word.
        lastTimeInternetError_ = now;
        EmitSafely(onLostInternetSoFar, "lost-connection");
        return true;
    }
    return false;
}

void NxWebServiceController::RaiseWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                                     const std::string& data, const std::string& baseData) {
    onWebServiceResponse_.Emit(code, status, data, baseData);
}

bool NxWebServiceController::IsIgnored(const std::string& code) const {
    return std::find(ignoreCodes_.begin(), ignoreCodes_.end(), code) != ignoreCodes_.end();
}

void NxWebServiceController::OpenPopup(const std::string& title, const std::string& content) {
    // Without a presenter nothing is shown, yet the outcome is still raised.
    if (presenter_) presenter_->OpenPopup(title, content, true);
}

void NxWebServiceController::HideLoading() {
    if (presenter_) presenter_->HideLoading();
}

}  // namespace NxSdk::WebService
