// Result<T>: a value or an Error, with the member names of std::expected.
#pragma once

#include "error.h"

#include <cassert>
#include <utility>
#include <variant>

namespace vsq::engine {

// Mirrors std::unexpected, so a failing path can write `return unexpected(error);` as it would
// with std::expected.
struct Unexpected {
    Error error;
};

inline Unexpected unexpected(Error error) { return Unexpected{std::move(error)}; }

template <typename T> class [[nodiscard]] Result {
public:
    // Construction by index fixes the slot, 0 for the value and 1 for the error, so the variant
    // never has to choose between T and Error by conversion.
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Unexpected u) : m_data(std::in_place_index<1>, std::move(u.error)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_data.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // The assert works only in debug builds; with NDEBUG, std::get throws std::bad_variant_access
    // when an error is held.
    T& value() & { assert(has_value()); return std::get<0>(m_data); }
    const T& value() const& { assert(has_value()); return std::get<0>(m_data); }
    // Moves the value out, so std::move(result).value() avoids a copy.
    T&& value() && { assert(has_value()); return std::get<0>(std::move(m_data)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { assert(!has_value()); return std::get<1>(m_data); }

private:
    std::variant<T, Error> m_data;
};

template <> class [[nodiscard]] Result<void> {
public:
    // A default-constructed Result<void> means success; m_error is read only after a failing
    // constructor.
    Result() = default;
    Result(Unexpected u) : m_error(std::move(u.error)), m_failed(true) {}
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const Error& error() const { assert(m_failed); return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

} // namespace vsq::engine
