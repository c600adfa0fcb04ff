#pragma once

// The phone services the game uses, as interfaces, one per header; this one includes them all.
// Desktop implementations live in src/platform/services; recording doubles for tests in
// services/testing/FakeServices.h.
// Everything is called on the main thread, and callbacks arrive on it (SDK-style services queue
// their events and deliver them from Poll(), which the app runs as a frame service).

#include "runtime/services/AdvertisingSdk.h"
#include "runtime/services/AppAnalytics.h"
#include "runtime/services/Browser.h"
#include "runtime/services/CredentialStore.h"
#include "runtime/services/DeviceIdentifier.h"
#include "runtime/services/NotificationCenter.h"
#include "runtime/services/ShareService.h"
#include "runtime/services/SocialSignIn.h"
#include "runtime/services/StoreReview.h"
#include "runtime/services/Vibrator.h"
#include "runtime/services/WebAnalytics.h"
