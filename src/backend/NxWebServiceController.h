#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/NxWebServicePresenter.h"
#include "backend/NxWebServiceRecords.h"
#include "runtime/Clock.h"
#include "runtime/HttpClient.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace NxSdk::WebService {

// The one HTTP client of the game's backend. Callers name a call by its API key; the controller
// maps the key to an address through the API list, adds the access token, classifies the answer
// into an NxWebServiceStatus, shows the generic failure popups and raises every outcome to every
// listener as (code, status, data, baseData). It knows nothing of what any call means.
//
// Invariants: requests belong to the controller (none is delivered once it is gone); outcomes are
// raised in the order transfers finish; every request raises exactly one outcome.
class NxWebServiceController {
public:
    static constexpr int TIME_OUT = 16;                                      // seconds, every request
    static constexpr double LOST_INTERNET_SECONDS = 300;                     // see CheckLostInternetSoFar
    static constexpr const char* DEFAULT_DOMAIN = "http://127.0.0.1:8640/";  // until a list is loaded

    using Listener = std::function<void(const std::string& code, NxWebServiceStatus status,
                                        const std::string& data, const std::string& baseData)>;

    // `clock` measures the lost-connection window; `presenter` may be null (nothing is shown).
    // A non-empty `apiData` is loaded as the API list at once.
    NxWebServiceController(vx::HttpClient& http, const vx::Clock& clock,
                           NxWebServicePresenter* presenter = nullptr, std::string_view apiData = {});
    ~NxWebServiceController();
    NxWebServiceController(const NxWebServiceController&) = delete;
    NxWebServiceController& operator=(const NxWebServiceController&) = delete;

    // The controller of the app: the first one built and still alive; a later one is not
    // registered. Null when none exists.
    static NxWebServiceController* Instance();

    // Sets `domain` to the document's and rebuilds the key map from scratch, in document order.
    // Returns false for a document that does not parse (nothing changes) or that repeats a key:
    // loading stops there, with the domain replaced and the keys before it kept.
    bool LoadApiList(std::string_view jsonData);
    void SetDomain(std::string domain) { domain_ = std::move(domain); }
    const std::string& Domain() const { return domain_; }
    const std::unordered_map<std::string, std::string>& ApiLists() const { return apiLists_; }

    // Replaces the list of keys whose failures open no generic popup.
    void AddIgnoreCodes(std::vector<std::string> igCodes) { ignoreCodes_ = std::move(igCodes); }

    // Every listener sees every outcome and filters on the code itself. Keep the connection
    // while listening; dropping or disconnecting it removes the listener.
    [[nodiscard]] vx::Connection AddListener(Listener listener);
    // Callbacks for a connection that stays lost, and for a token the backend refused.
    vx::Signal<> onLostInternetSoFar;
    vx::Signal<> onLogout;

    // GET of the key's address followed by `reqData` (query text such as "?page=0").
    // `isData`: the body is an NxBaseResponseData envelope whose `data` is the payload.
    void SendGetRequest(const std::string& code, std::string_view reqData = {}, bool isData = true);
    // POST of url-encoded form fields, in order; no fields send an empty body.
    void SendPostRequest(const std::string& code, vx::HttpFields data = {}, bool isData = true);

    // The access token, sent verbatim as "Authorization" while not empty.
    void SetToken(std::string tk) { token_ = std::move(tk); }
    bool HasToken() const { return !token_.empty(); }
    const std::string& Token() const { return token_; }
    // The player's current language code ("vi", "en", "zh-CN", "zh-TW"), asked for at each
    // request and sent as "Accept-Language" so the server words its refusals in it; none is
    // sent while the source is unset or answers empty.
    void SetLanguageSource(std::function<std::string()> source) { languageSource_ = std::move(source); }

    void SetLastTimeInternetError() { lastTimeInternetError_ = clock_.Now(); }
    void ResetLastTimeInternetError() { lastTimeInternetError_.reset(); }

    void RaiseWebServiceResponse(const std::string& code, NxWebServiceStatus status, const std::string& data,
                                 const std::string& baseData);

    void SetPresenter(NxWebServicePresenter* presenter) { presenter_ = presenter; }
    // Time-out of every later request (TIME_OUT seconds unless a test shortens it).
    void SetTimeOut(std::chrono::milliseconds timeOut) { timeOut_ = timeOut; }

    // The address a request for `code` goes to (reqData only counts for a GET).
    std::string BuildAddress(const std::string& code, std::string_view reqData, vx::HttpMethod method) const;
    // Classifies a body that arrived with an HTTP status below 400; the first match decides:
    // empty or an HTML/XML page 101, token refused 100, account-service success 1, any other
    // account-service message 101, anything else 1.
    static NxWebServiceStatus CheckError(std::string_view response);

private:
    void Send(const std::string& code, vx::HttpRequest request, bool isData);
    void HandleResponse(const std::string& code, const std::string& response, bool isData);
    void HandleNetworkError(const std::string& code);
    // True when this error comes more than LOST_INTERNET_SECONDS after the recorded one.
    bool CheckLostInternetSoFar();
    bool IsIgnored(const std::string& code) const;
    void OpenPopup(const std::string& title, const std::string& content);
    void HideLoading();

    vx::HttpClient& http_;
    const vx::Clock& clock_;
    NxWebServicePresenter* presenter_;
    std::string domain_ = DEFAULT_DOMAIN;
    std::string token_;
    std::function<std::string()> languageSource_;
    std::unordered_map<std::string, std::string> apiLists_;
    std::vector<std::string> ignoreCodes_;
    std::optional<double> lastTimeInternetError_;  // clock seconds; none recorded yet
    std::chrono::milliseconds timeOut_{std::chrono::seconds(TIME_OUT)};
    vx::Signal<const std::string&, NxWebServiceStatus, const std::string&, const std::string&>
        onWebServiceResponse_;
    vx::Lifetime lifetime_;  // owns the requests in flight
};

}  // namespace NxSdk::WebService
