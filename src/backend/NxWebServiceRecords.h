#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace NxSdk::WebService {

// Outcome of a backend call as every listener receives it.
enum class NxWebServiceStatus : int {
    OK = 1,                         // the call succeeded; data holds the payload
    ERROR = 2,                      // the backend refused the call, or the envelope was unreadable
    AUTHORIZATION_EXCEPTION = 100,  // the backend refused the access token
    SERVER_EXCEPTION = 101,         // empty body, an HTML/XML page, or an account-service refusal
    INTERNET_ERROR = 102,           // no connection, time-out, or an HTTP status of 400 or above
};

// One entry of the API list: an API key and its path (absolute when it starts with "http").
struct NxWebServiceApiItem {
    std::string key;
    std::string value;
};
VX_JSON_RECORD(NxWebServiceApiItem, key, value)

// The API list document: the base address and the key-to-path map, in document order.
struct NxWebServiceApi {
    std::string domain;
    std::vector<NxWebServiceApiItem> apis;
};
VX_JSON_RECORD(NxWebServiceApi, domain, apis)

// The envelope of every answer sent with the envelope flag. `data` is the payload as JSON
// text carried in a JSON string (a number or flag there reads as its text); an object or array
// in its place makes the envelope unreadable.
struct NxBaseResponseData {
    int32_t error = 0;
    std::optional<std::string> msg;  // a JSON string or null
    std::string data;
};
VX_JSON_RECORD(NxBaseResponseData, error, msg, data)

}  // namespace NxSdk::WebService
