/*
 * Keeps masked copies and mask alphas from frame to frame, dropping them by the frame that last
 * used them. The drawing code must fill an empty slot and set its lastUsed, because endFrame drops
 * copies not marked with the current frame. So endFrame has to run after the frame's last draw and
 * before the frame number moves on.
 */
#include "engine/render/masked_copies.h"

namespace slate::render::detail {

std::unique_ptr<MaskedCopies::Copy>& MaskedCopies::slot(const std::string& key) {
    int nth = uses_[key]++;
    return copies_[{key, nth}];
}

const AlphaImage* MaskedCopies::alpha(const std::string& path) {
    auto it = alphas_.find(path);
    if (it != alphas_.end()) {
        it->second.lastUsed = s_.frame;
        return it->second.image.get();
    }
    std::unique_ptr<AlphaImage> img;
    float scale = 1;
    if (SurfaceHandle s = pictures_.loadPicture(path, scale)) {
        img = std::make_unique<AlphaImage>();
        img->w = s->w;
        img->h = s->h;
        img->alpha.resize(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                img->alpha[static_cast<size_t>(y) * s->w + x] = row[x] >> 24;
        }
    }
    auto* raw = img.get();
    // A failed load is stored as null too, so it is not tried again while the entry stays.
    alphas_[path] = {std::move(img), s_.frame};
    return raw;
}

void MaskedCopies::endFrame() {
    std::erase_if(copies_, [this](auto& e) { return !e.second || e.second->lastUsed != s_.frame; });
    // Counting restarts, so next frame's first draw of a key finds copy 0 again.
    uses_.clear();
}

void MaskedCopies::releaseUnusedSince(long long frame) {
    std::erase_if(alphas_, [frame](auto& e) { return e.second.lastUsed < frame; });
}

int MaskedCopies::rebuilds() const {
    int n = 0;
    for (auto& [_, c] : copies_)
        if (c) n += c->image.rebuilds();
    return n;
}

size_t MaskedCopies::bytes() const {
    size_t n = 0;
    for (auto& [_, c] : copies_)
        if (c) n += bytesOf(c->texture.get());
    for (auto& [_, a] : alphas_)
        if (a.image) n += a.image->alpha.size();
    return n;
}

} // namespace slate::render::detail
