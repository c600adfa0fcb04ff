/*
 * Works out the move notation from the stored setting first and the current language second,
 * reading both afresh on each call, so no choice is cached here.
 */
#include "puzzle/NotationPreference.h"

#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"

namespace vexaquz {

NotationSystem NotationPreference::DefaultFor(std::string_view languageCode) {
    if (languageCode == NxSdk::NxLanguage::CODE_VIETNAMESE) return NotationSystem::VIETNAMESE;
    if (NxSdk::NxLanguage::IsChineseCode(languageCode)) return NotationSystem::CHINESE;
    return NotationSystem::WXF;
}

NotationSystem NotationPreference::Current() {
    if (const DatabaseManager* db = DatabaseManager::Instance()) {
        // A stored name that maps to no system falls through to the language default.
        if (auto chosen = NotationSystemFromName(db->_setting.notation)) return *chosen;
    }
    return DefaultFor(NxSdk::NxLanguage::CurrentLanguageCode());
}

NotationOptions NotationPreference::Options() {
    NotationOptions options;
    options.simplified =
        NxSdk::NxLanguage::CurrentLanguageCode() == NxSdk::NxLanguage::CODE_CHINESE_SIMPLIFIED;
    return options;
}

void NotationPreference::Choose(NotationSystem system) {
    if (DatabaseManager* db = DatabaseManager::Instance()) {
        db->_setting.notation = std::string(NotationSystemName(system));
        db->SaveLocalData();
    }
    // Comes after the write, so a listener calling Current() already gets the new system. Without
    // a store it still fires, though the choice is not kept.
    Changed().Emit(system);
}

vx::Signal<NotationSystem>& NotationPreference::Changed() {
    static vx::Signal<NotationSystem> signal;
    return signal;
}

}  // namespace vexaquz
