#include "app/CaptchaStore.h"

#include "app/Crypto.h"
#include "app/PixelArt.h"

namespace vexaquz::server {

namespace {

std::string Render(const std::string& code) {
    PixelArt art(160, 60);
    art.Fill(0xF3EBDD);
    // Noise the reader can see past: dots and crossing lines in soft colours.
    for (int i = 0; i < 220; ++i)
        art.Rect(static_cast<int>(crypto::RandomBelow(160)), static_cast<int>(crypto::RandomBelow(60)), 2, 2,
                 0x9C8F7A + static_cast<uint32_t>(crypto::RandomBelow(0x30)));
    int x = 12;
    for (char ch : code) {
        const int y = 10 + static_cast<int>(crypto::RandomBelow(14));
        const uint32_t colour = 0x7A1E1E - static_cast<uint32_t>(crypto::RandomBelow(0x1C)) * 0x010101u;
        art.Glyph(x, y, ch, 5, colour);
        x += 28 + static_cast<int>(crypto::RandomBelow(4));
    }
    for (int i = 0; i < 3; ++i)
        art.Line(0, static_cast<int>(crypto::RandomBelow(60)), 159, static_cast<int>(crypto::RandomBelow(60)),
                 0x6B5B45, 2);
    return art.Png();
}

}  // namespace

CaptchaStore::Issued CaptchaStore::Create(int64_t now) {
    const std::string code = crypto::RandomDigits(5);
    Issued out{crypto::RandomToken().substr(0, 32), crypto::Base64(Render(code))};
    std::lock_guard lock(mutex_);
    while (open_.size() >= capacity_ && !order_.empty()) {
        open_.erase(order_.begin()->second);
        order_.erase(order_.begin());
    }
    const uint64_t serial = ++serial_;
    open_[out.id] = Entry{code, now + lifetime_, serial};
    order_[serial] = out.id;
    return out;
}

bool CaptchaStore::Consume(const std::string& id, const std::string& value, int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(id);
    if (it == open_.end()) return false;
    const Entry e = it->second;
    order_.erase(e.serial);
    open_.erase(it);
    return now < e.expiresAt && crypto::ConstantTimeEqual(e.code, value);
}

std::string CaptchaStore::PeekCode(const std::string& id) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(id);
    return it == open_.end() ? std::string() : it->second.code;
}

}  // namespace vexaquz::server
