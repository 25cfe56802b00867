#pragma once
// Work handed an owner's lifetime token (a component's or an object's lifetime()) runs only
// while that owner lives; work handed no token at all runs always. "No owner" is a weak
// pointer that never pointed anywhere: an owner that is already gone when the work is handed
// over is still an owner, and its work never runs (expired() alone cannot tell the two apart).
#include <memory>
#include <utility>

namespace slate {

class OwnerGuard {
  public:
    OwnerGuard() = default;
    explicit OwnerGuard(std::weak_ptr<void> token) : token_(std::move(token)), owned_(given(token_)) {}

    // The work may run: it has no owner, or its owner still lives.
    bool alive() const { return !owned_ || !token_.expired(); }
    bool owned() const { return owned_; }
    // Made from a token of the same owner (its object need not live any more).
    bool ownedBy(const std::weak_ptr<void>& token) const { return owned_ && sameOwner(token_, token); }
    const std::weak_ptr<void>& token() const { return token_; }

    // The token was taken from an owner, whether or not that owner still lives.
    static bool given(const std::weak_ptr<void>& token) { return !sameOwner(token, std::weak_ptr<void>{}); }
    static bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    }

  private:
    std::weak_ptr<void> token_;
    bool owned_ = false;
};

} // namespace slate
