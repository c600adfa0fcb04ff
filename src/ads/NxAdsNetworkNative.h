#pragma once

#include "ads/NxAdsNetwork.h"

namespace NxSdk {

// The native slot: no native format exists on the service, so it never loads.
class NxAdsNetworkNative : public NxAdsNetwork {
public:
    using NxAdsNetwork::NxAdsNetwork;
};

}  // namespace NxSdk
