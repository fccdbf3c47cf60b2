#pragma once
// A failure that is one case of an error enumeration with its user-facing message, or
// another error passed on with its own message. `errorDescription(Code)` gives each
// case's message.

#include <QString>

#include <optional>
#include <utility>

namespace zavoro::speech {

template <class Code> struct CodedFailure {
    std::optional<Code> code;
    QString message;

    static CodedFailure of(Code c) { return {c, errorDescription(c)}; }
    static CodedFailure other(QString text) { return {std::nullopt, std::move(text)}; }
    bool is(Code c) const { return code == c; }
};

} // namespace zavoro::speech
