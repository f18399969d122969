// The late-bound automation call: an object invoked by dispatch identifier
// with an invocation kind and plain-value arguments, answering with a value
// or a failure that names its cause. Nothing here throws.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class AutoDispatch;

using AutoDispId = int32_t;

enum class AutoInvokeKind {
    method,
    propertyGet,
};

// Empty, string, 32-bit integer, 32-bit float or object; an object value owns
// one reference to the object.
class AutoValue {
public:
    AutoValue() = default;
    static AutoValue string(std::string text) { return AutoValue(Data(std::move(text))); }
    static AutoValue int32(int32_t number) { return AutoValue(Data(number)); }
    static AutoValue real(float number) { return AutoValue(Data(number)); }
    static AutoValue object(std::shared_ptr<AutoDispatch> object) { return AutoValue(Data(std::move(object))); }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_data); }
    const std::string* asString() const { return std::get_if<std::string>(&m_data); }
    const int32_t* asInt32() const { return std::get_if<int32_t>(&m_data); }
    const float* asReal() const { return std::get_if<float>(&m_data); }
    std::shared_ptr<AutoDispatch> asObject() const;

    // A readable form for diagnostics and tests: empty, "text", 12, 1.5f, object.
    std::string describe() const;

private:
    using Data = std::variant<std::monostate, std::string, int32_t, float, std::shared_ptr<AutoDispatch>>;
    explicit AutoValue(Data data) : m_data(std::move(data)) {}
    Data m_data;
};

// Why a call or the creation of a server failed.
enum class AutoFault {
    serverUnavailable,  // the automation server could not be started or reached
    disconnected,       // the server went away (quit, crashed)
    unknownMember,      // no such dispatch identifier or invocation kind
    badArguments,       // wrong number or types of arguments
    fileNotFound,
    fileEmpty,
    notAPresentation,   // unreadable, damaged or of another kind of document
    passwordProtected,  // the document asked for a password; the request was aborted
    indexOutOfRange,
    exportFailed,
    callFailed,   // any other failure inside the server
    timedOut,     // the server did not answer within the call's time limit and was ended
    cancelled,    // the server was ended on request while the call ran
    outOfMemory,  // the server outgrew the memory left to it and was ended
};

struct AutoError {
    AutoFault fault = AutoFault::callFailed;
    std::string detail;   // technical detail for diagnostics, not for users
    int systemError = 0;  // the errno of a file the call could not write, when that was why
};

// A value, or the failure that took its place. Not [[nodiscard]]: the
// closing calls at the end of a sequence drop theirs.
template <class T>
class AutoOutcome {
public:
    AutoOutcome(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    AutoOutcome(AutoError error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only after ok() (error() only after a failure): asking for the other
    // one is a fault of the caller and ends the program, it does not throw.
    T& value() { return held<0>(m_data); }
    const T& value() const { return held<0>(m_data); }
    const AutoError& error() const { return held<1>(m_data); }

private:
    template <size_t I, typename V>
    static auto& held(V& data)
    {
        auto* p = std::get_if<I>(&data);
        if (!p)
            std::abort();
        return *p;
    }

    std::variant<T, AutoError> m_data;
};

using AutoResult = AutoOutcome<AutoValue>;

inline AutoError autoError(AutoFault fault, std::string detail)
{
    return AutoError{fault, std::move(detail)};
}

// One automation object. invoke is the only entry; the object decides what
// each dispatch identifier means.
class AutoDispatch {
public:
    virtual ~AutoDispatch() = default;
    virtual AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) = 0;
};
