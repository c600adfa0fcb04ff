#pragma once

// Desktop implementations of the platform services, one per header; this one includes them all.
// Real where the desktop has the service (browser, clipboard, files in the data folder); the SDK
// services behave as their SDKs do when offline: ads that never fill ("no fill"), analytics
// appended to "analytics.jsonl", social sign-in unavailable unless a test account is configured.

#include "platform/services/ClipboardShare.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/FileCredentialStore.h"
#include "platform/services/FileDeviceIdentifier.h"
#include "platform/services/FileNotificationCenter.h"
#include "platform/services/NullVibrator.h"
#include "platform/services/OfflineAdvertising.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OfflineSocialSignIn.h"
#include "platform/services/SdlBrowser.h"
#include "runtime/services/PlatformServices.h"
