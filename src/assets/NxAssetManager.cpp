/*
 * Holds the pointer to the registered catalogue; a destroyed catalogue clears it only while it is
 * still the registered one.
 */
#include "assets/NxAssetManager.h"

namespace NxSdk {

NxAssetManager* NxAssetManager::singleton = nullptr;

NxAssetManager::~NxAssetManager() {
    if (singleton == this) singleton = nullptr;
}

}  // namespace NxSdk
