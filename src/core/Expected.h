/*
 * Carries a function's result or its failure reason back through the return value. A failing
 * function returns unexpected(e), whose wrapper converts implicitly to the Expected being
 * returned. Callers test the result first, because value() and error() assert the matching state.
 */
#pragma once
// A small stand-in for std::expected (C++23): a value or an error, never both.

#include <cassert>
#include <utility>
#include <variant>

namespace zavoro::core {

template <class E> struct Unexpected { E error; };
// Decay drops references and const, so passing a const QString& gives an Unexpected<QString> that
// owns its copy.
template <class E> Unexpected<std::decay_t<E>> unexpected(E&& e) {
    return {std::forward<E>(e)};
}

template <class T, class E> class Expected {
public:
    Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class G> Expected(Unexpected<G> u) : v_(std::in_place_index<1>, E(std::move(u.error))) {}

    bool hasValue() const { return v_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & {
        assert(hasValue());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(hasValue());
        return std::get<0>(v_);
    }
    // Moving out leaves the variant on index 0, so hasValue() stays true afterwards.
    T&& value() && {
        assert(hasValue());
        return std::get<0>(std::move(v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const {
        assert(!hasValue());
        return std::get<1>(v_);
    }

private:
    // Reached by index, not type, so T and E may be the same, as in Expected<QString, QString>.
    std::variant<T, E> v_;
};

// Expected<void, E>: success carries nothing.
template <class E> class Expected<void, E> {
public:
    Expected() = default;
    template <class G> Expected(Unexpected<G> u) : error_(E(std::move(u.error))), failed_(true) {}

    bool hasValue() const { return !failed_; }
    explicit operator bool() const { return hasValue(); }
    const E& error() const {
        assert(failed_);
        return error_;
    }

private:
    // Built even on success, so E must be default-constructible here.
    E error_{};
    bool failed_ = false;
};

} // namespace zavoro::core
