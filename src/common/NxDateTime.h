#pragma once

namespace NxSdk {

// A calendar date and wall-clock time, with the UTC offset it was expressed in
// (local time for values made by NxCommon::ConvertLongToDateTime).
struct NxDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int utcOffsetSeconds = 0;  // local = UTC + offset

    friend bool operator==(const NxDateTime&, const NxDateTime&) = default;
};

}  // namespace NxSdk
