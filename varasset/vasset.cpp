/*
 * Gives the variable assets their non-template code: text for values and messages, change
 * announcement, and loading from text. The int, float and string loaders store a parsed value
 * directly, then call FinishEditValueDirectly, which passes it back through SetRawValue to reach
 * listeners and the parent record. BoolAsset calls SetValue instead.
 */
#include "varasset/vasset.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "varasset/kiv.h"

namespace varasset {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so the deleter has to be std::free.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

std::string BoolText(bool v) {
    return v ? "true" : "false";
}

std::string IntText(long long v) {
    // The longest long long, "-9223372036854775808", takes 20 characters; to_chars adds no
    // terminator, so the string is built from its end pointer.
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

std::string FloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven significant digits: 1234567 stays plain, while 12345678 becomes "1.234568e+07", whose
    // exponent letter the loop turns into "E".
    auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr;
    for (char* p = buf; p != end; ++p)
        if (*p == 'e') *p = 'E';
    return std::string(buf, end);
}

const std::string& VAsset::variableName() {
    // An authored identifier is returned untouched; otherwise "Shop.Money" yields "shop_money".
    // Only ASCII capitals are lowered.
    if (_variableName.empty()) {
        _variableName = name();
        for (char& c : _variableName) {
            if (c == '.')
                c = '_';
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return _variableName;
}

void VAsset::TriggerChange(bool bubble) {
    // Listeners run before the parent hears; an exception from one leaves the parent untold.
    if (onChange) onChange->Trigger();
    if (bubble && parent)
        if (IParentAsset* p = parent->AsParent()) p->OnChildAssetChange(*this);
}

void VAsset::FinishEditValueDirectly() {
    // The check must be off: the stored value is compared with itself here, so an equality check
    // would suppress the announcement.
    SetRawValue(GetRawValue(), false, true, true);
}

void VAsset::LogWarning(std::string_view message) {
    engine::LogWarning(message);
}

void VAsset::LogInfoText(const std::string& text) {
    engine::LogInfo(text);
}

std::string VAsset::DisplayText() const {
    return name() + " (" + TypeName(typeid(*this)) + ")";
}

void VAsset::ThrowMissingEquality(const std::type_info& valueType) const {
    throw std::logic_error(name() + " ---> " + TypeName(valueType) +
                           " --> Descendant class must override (implement) isEqualT<T, T>");
}

void VAsset::WarnReadOnly(const std::string& current, const std::string& refused) {
    LogWarning(DisplayText() + " is [READONLY]\n Failed to change value " + current + " --> " + refused);
}

bool BoolAsset::FromJson(std::string_view json) {
    bool value = false;
    if (json.size() == 4) {
        value = true;
        // Setting bit 0x20 lowers an ASCII capital, so 'T' (0x54) matches 't' (0x74).
        for (size_t i = 0; i < 4; ++i)
            if ((json[i] | 0x20) != "true"[i]) value = false;
    } else {
        value = json == "1";
    }
    SetValue(value, false);
    return true;
}

bool IntAsset::FromJson(std::string_view json) {
    int parsed = 0;
    if (!ParseInt(json, parsed)) {
        _value = 0;
        return false;
    }
    _value = parsed;
    FinishEditValueDirectly();
    return true;
}

IntAsset& IntAsset::operator++() {
    // At INT_MAX the same value is written again, which the change check, when on, treats as no
    // change.
    Value(_value == INT_MAX ? INT_MAX : _value + 1);
    return *this;
}

IntAsset& IntAsset::operator--() {
    Value(_value == INT_MIN ? INT_MIN : _value - 1);
    return *this;
}

int FloatAsset::intValue() const {
    if (std::isnan(_value)) return 0;
    // The bound is 2^31 because float cannot hold INT_MAX exactly, and casting a float outside the
    // int range is undefined.
    if (_value >= 2147483648.0f) return INT_MAX;
    if (_value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(_value);
}

bool FloatAsset::FromJson(std::string_view json) {
    float parsed = 0;
    if (!ParseFloat(json, parsed)) {
        _value = 0;
        return false;
    }
    _value = parsed;
    FinishEditValueDirectly();
    return true;
}

FloatAsset& FloatAsset::operator++() {
    Value(_value + 1);
    return *this;
}

FloatAsset& FloatAsset::operator--() {
    Value(_value - 1);
    return *this;
}

bool StringAsset::FromJson(std::string_view json) {
    if (json.empty() && notEmpty) return false;
    _value = std::string(json);
    FinishEditValueDirectly();
    return true;
}

bool StringAsset::FromJson(std::nullptr_t) {
    if (notNull) return false;
    // A reset value travels as the empty any and comes back as none.
    _value.reset();
    FinishEditValueDirectly();
    return true;
}

bool ColorAsset::FromJson(std::string_view) {
    throw std::logic_error(DisplayText() + ": colours have no text form");
}

std::string ColorAsset::ToJson() {
    throw std::logic_error(DisplayText() + ": colours have no text form");
}

std::string VString::target() const {
    if (!useAsset) return _target;
    return _asset && _asset->Value() ? *_asset->Value() : std::string();
}

}  // namespace varasset
