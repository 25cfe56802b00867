#pragma once
// std::atomic<std::shared_ptr<T>> where the standard library has it; the browser build's
// libc++ 13 does not, and there a mutex-guarded pointer with the same three operations
// stands in (that build runs on one thread, so the lock is never contended).
#include <atomic>
#include <memory>
#include <mutex>

namespace slate {

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T> using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <class T> class AtomicSharedPtr {
  public:
    AtomicSharedPtr() = default;
    AtomicSharedPtr(std::shared_ptr<T> p) : p_(std::move(p)) {}
    std::shared_ptr<T> load() const {
        std::lock_guard lock(mutex_);
        return p_;
    }
    void store(std::shared_ptr<T> p) {
        std::lock_guard lock(mutex_);
        p_ = std::move(p);
    }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::lock_guard lock(mutex_);
        if (p_ == expected) {
            p_ = std::move(desired);
            return true;
        }
        expected = p_;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> p_;
};
#endif

} // namespace slate
