#include "platform/automation/dispatch.h"

#include <cstdio>

std::shared_ptr<AutoDispatch> AutoValue::asObject() const
{
    const auto* object = std::get_if<std::shared_ptr<AutoDispatch>>(&m_data);
    return object ? *object : nullptr;
}

std::string AutoValue::describe() const
{
    if (const auto* text = asString())
        return "\"" + *text + "\"";
    if (const auto* number = asInt32())
        return std::to_string(*number);
    if (const auto* number = asReal()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%gf", double(*number));
        return buf;
    }
    if (std::holds_alternative<std::shared_ptr<AutoDispatch>>(m_data))
        return asObject() ? "object" : "null object";
    return "empty";
}

const char* autoFaultName(AutoFault fault)
{
    switch (fault) {
    case AutoFault::ServerUnavailable: return "server unavailable";
    case AutoFault::Disconnected: return "disconnected";
    case AutoFault::UnknownMember: return "unknown member";
    case AutoFault::BadArguments: return "bad arguments";
    case AutoFault::FileNotFound: return "file not found";
    case AutoFault::FileEmpty: return "file empty";
    case AutoFault::NotAPresentation: return "not a presentation";
    case AutoFault::PasswordProtected: return "password protected";
    case AutoFault::IndexOutOfRange: return "index out of range";
    case AutoFault::ExportFailed: return "export failed";
    case AutoFault::CallFailed: return "call failed";
    case AutoFault::TimedOut: return "timed out";
    case AutoFault::Cancelled: return "cancelled";
    case AutoFault::OutOfMemory: return "out of memory";
    }
    return "call failed";
}
