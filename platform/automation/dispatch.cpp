/*
 * Reads an automation value back as an object or as text for diagnostics.
 */
#include "platform/automation/dispatch.h"

#include <cstdio>

std::shared_ptr<AutoDispatch> AutoValue::asObject() const
{
    const auto* object = std::get_if<std::shared_ptr<AutoDispatch>>(&m_data);
    // Null stands both for a value of another type and for an object value holding null; describe
    // tells the two apart.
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
        // The trailing f marks a float, so 2.0 prints as 2f and the integer 2 as 2.
        std::snprintf(buf, sizeof buf, "%gf", double(*number));
        return buf;
    }
    if (std::holds_alternative<std::shared_ptr<AutoDispatch>>(m_data))
        return asObject() ? "object" : "null object";
    return "empty";
}
