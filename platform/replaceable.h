#pragma once
// A process-wide implementation of an interface that tests can replace: the real one
// (made on first use) unless another was installed, and a guard that installs one for
// a scope.

#include <atomic>

namespace platform {

template <typename Interface, typename Real>
class Replaceable {
public:
    Interface& Current()
    {
        static Real real;
        Interface* replacement = installed_.load();
        return replacement ? *replacement : real;
    }

    // Installs the replacement (nullptr: the real one) and returns the one before.
    Interface* Install(Interface* replacement) { return installed_.exchange(replacement); }

private:
    std::atomic<Interface*> installed_{nullptr};
};

template <typename Interface, Interface* (*Install)(Interface*)>
class ScopedReplacement {
public:
    explicit ScopedReplacement(Interface& replacement) : previous_(Install(&replacement)) {}
    ~ScopedReplacement() { Install(previous_); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    Interface* previous_;
};

}  // namespace platform
