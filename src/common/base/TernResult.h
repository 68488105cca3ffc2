// The one result type of fallible TernDesk code: a value, or the error that stands in
// its place (the error manager's code, 0 for none of its codes, and a text). A result
// is [[nodiscard]]; reading the value of an error, or the error of a value, is a
// programming fault (asserted).
#pragma once
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

struct TernError {
    int code = 0;
    std::wstring text;
};

// Whether a callee reports its failure to the user through the error manager, or
// leaves that to the caller.
enum class ShowErrors : bool { No = false, Yes = true };

template <class T = void>
class [[nodiscard]] TernResult {
public:
    TernResult(T value) : mState(std::in_place_index<0>, std::move(value)) {}
    TernResult(TernError error) : mState(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return mState.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value()
    {
        assert(Ok());
        return std::get<0>(mState);
    }
    const T& Value() const
    {
        assert(Ok());
        return std::get<0>(mState);
    }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    // The value, or `fallback` for an error.
    T ValueOr(T fallback) const { return Ok() ? std::get<0>(mState) : std::move(fallback); }

    const TernError& Error() const
    {
        assert(!Ok());
        return std::get<1>(mState);
    }

private:
    std::variant<T, TernError> mState;
};

// A result without a value: success (Done), or an error. (Not "Success": X11 defines
// that name as a macro.)
template <>
class [[nodiscard]] TernResult<void> {
public:
    TernResult() = default;
    TernResult(TernError error) : mError(std::move(error)) {}
    static TernResult Done() { return {}; }

    bool Ok() const { return !mError.has_value(); }
    explicit operator bool() const { return Ok(); }
    const TernError& Error() const
    {
        assert(!Ok());
        return *mError;
    }

private:
    std::optional<TernError> mError;
};
