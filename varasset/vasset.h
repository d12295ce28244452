// Variable assets: the named, shared, observable values every part of the
// game reads and writes (money, the loading percentage, the training mode...).
//
// An asset holds one value, knows whether a write changed it, announces a
// change through its `onChange` event and, when it mirrors a field of a
// record asset (`parent` + `idFromParent`), tells that record, so a change
// climbs the chain of parents. Assets are authored once (content/assets.json)
// and live in engine::Assets for the whole run; the pointers between them
// (parent, onChange) are therefore plain pointers.
//
// Untyped ("raw") values are std::any: a present value holds exactly the
// asset's value type (std::string for a string asset), a none reference
// (none string, record, list or object) is the empty any. A raw value of
// another type is a programming error and throws std::bad_any_cast.
#pragma once
#include <fmt/core.h>

#include <any>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"
#include "varasset/vevent.h"

namespace varasset {

using RawValue = std::any;

class VAsset;

// Text in and out; implemented by the primitive assets, record assets and
// JSON lists.
class ISupportJson {
public:
    virtual ~ISupportJson() = default;
    virtual bool FromJson(std::string_view json) = 0;
    virtual std::string ToJson() = 0;
};
// Marks the primitive assets (bool, int, float, string).
class IPrimityT : public ISupportJson {};
class IFloat {
public:
    virtual ~IFloat() = default;
    virtual float floatValue() const = 0;
};
class IInt {
public:
    virtual ~IInt() = default;
    virtual int intValue() const = 0;
};
// A record asset, whose fields child assets mirror.
class IParentAsset {
public:
    virtual ~IParentAsset() = default;
    virtual void OnChildAssetChange(VAsset& child) = 0;
    virtual void CopyChangesToChildren() = 0;
    // The raw type of a mirrorable field, or none when the record has no such
    // field (lets the asset loader check a child against its field up front).
    virtual const std::type_info* FieldRawType(std::string_view id) = 0;
    // Appends a child to the record asset's children.
    virtual void AddChild(VAsset* child) = 0;
};

// The RGBA colour of a colour asset.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

// How a value type travels as a raw value. References (none-able types)
// travel as the empty any when none.
template <class T>
struct RawTraits {
    static RawValue ToRaw(const T& v) { return RawValue(v); }
    static T FromRaw(const RawValue& raw) { return std::any_cast<T>(raw); }
    static const std::type_info& Type() { return typeid(T); }
};
template <>
struct RawTraits<std::string> {
    static RawValue ToRaw(const std::string& v) { return RawValue(v); }
    // A none string becomes the empty text in a record's string field.
    static std::string FromRaw(const RawValue& raw) {
        return raw.has_value() ? std::any_cast<const std::string&>(raw) : std::string();
    }
    static const std::type_info& Type() { return typeid(std::string); }
};
template <>
struct RawTraits<std::optional<std::string>> {
    static RawValue ToRaw(const std::optional<std::string>& v) { return v ? RawValue(*v) : RawValue(); }
    static std::optional<std::string> FromRaw(const RawValue& raw) {
        if (!raw.has_value()) return std::nullopt;
        return std::any_cast<const std::string&>(raw);
    }
    static const std::type_info& Type() { return typeid(std::string); }
};
template <class X>
struct RawTraits<std::shared_ptr<X>> {
    static RawValue ToRaw(const std::shared_ptr<X>& v) { return v ? RawValue(v) : RawValue(); }
    static std::shared_ptr<X> FromRaw(const RawValue& raw) {
        return raw.has_value() ? std::any_cast<const std::shared_ptr<X>&>(raw) : std::shared_ptr<X>();
    }
    static const std::type_info& Type() { return typeid(std::shared_ptr<X>); }
};
template <class X>
struct RawTraits<engine::WeakRef<X>> {
    static RawValue ToRaw(const engine::WeakRef<X>& v) { return v ? RawValue(v) : RawValue(); }
    static engine::WeakRef<X> FromRaw(const RawValue& raw) {
        return raw.has_value() ? std::any_cast<const engine::WeakRef<X>&>(raw) : engine::WeakRef<X>();
    }
    static const std::type_info& Type() { return typeid(engine::WeakRef<X>); }
};

// Display text of values inside messages.
std::string TypeName(const std::type_info& type);
std::string BoolText(bool v);
std::string IntText(long long v);
std::string FloatText(float v);  // general form, up to 7 significant digits
template <class T>
std::string ValueText(const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        return BoolText(v);
    else if constexpr (std::is_enum_v<T>)
        return IntText(static_cast<long long>(v));
    else if constexpr (std::is_integral_v<T>)
        return IntText(v);
    else if constexpr (std::is_floating_point_v<T>)
        return FloatText(static_cast<float>(v));
    else if constexpr (std::is_same_v<T, std::string>)
        return v;
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        return v ? *v : std::string("null");
    else if constexpr (std::is_same_v<T, Color>)
        return "RGBA(" + FloatText(v.r) + ", " + FloatText(v.g) + ", " + FloatText(v.b) + ", " +
               FloatText(v.a) + ")";
    else
        return "<" + TypeName(typeid(T)) + ">";
}

// Base of every variable asset.
class VAsset : public engine::Object {
public:
    VAsset() = default;
    explicit VAsset(std::string name) : engine::Object(std::move(name)) {}

    bool readOnly = false;
    bool debugChange = false;
    bool check4Changes = true;
    bool bubbleEvents = true;
    std::string _variableName;
    VAsset* parent = nullptr;  // a record asset (AsParent() is not none)
    std::string idFromParent;
    VEvent* onChange = nullptr;
    // Authoring labels and flags; no effect at run time.
    std::string subName;
    bool drawDefault = false;
    bool allowDelete = false;
    bool pauseOnChange = false;

    // The explicit identifier, else the name lower-cased with "." as "_"
    // (computed once and kept).
    const std::string& variableName();

    RawValue rawValue() { return GetRawValue(); }
    void rawValue(const RawValue& value) { SetRawValue(value, std::nullopt, std::nullopt, true); }
    RawValue GetValueRaw() { return GetRawValue(); }
    bool SetValueRaw(const RawValue& raw, bool check, bool bubble) {
        return SetRawValue(raw, check, bubble, true);
    }
    // The raw value as T; none when it is none; throws on another type.
    template <class T>
    std::optional<T> GetValueT() {
        RawValue raw = GetRawValue();
        if (!raw.has_value()) return std::nullopt;
        return std::any_cast<T>(raw);
    }

    // Fires onChange, then (when `bubble`) tells the parent record.
    virtual void TriggerChange(bool bubble = true);
    virtual RawValue GetRawValue() = 0;
    virtual bool SetRawValue(const RawValue& raw, std::optional<bool> overrideCheck4Changes = std::nullopt,
                             std::optional<bool> overrideBubble = true, bool triggerChange = true) = 0;
    // The type a present raw value holds.
    virtual const std::type_info& RawType() const = 0;

    // After code wrote the stored value directly: announce it (change check
    // off, bubbling on).
    void FinishEditValueDirectly();

    void LogWarning(std::string_view message);
    // Logs format ("{0}" style) with args as information, only when debugChange is set.
    template <class... Args>
    void DebugChange(std::string_view format, const Args&... args) {
        if (debugChange) LogInfoText(fmt::vformat(format, fmt::make_format_args(args...)));
    }

    // The asset's name and type, for messages.
    std::string DisplayText() const;

    // Not none for record assets.
    virtual IParentAsset* AsParent() { return nullptr; }

protected:
    [[noreturn]] void ThrowMissingEquality(const std::type_info& valueType) const;
    void WarnReadOnly(const std::string& current, const std::string& refused);
    static void LogInfoText(const std::string& text);
};

// An asset with a value of type T.
template <class T>
class VAssetT : public VAsset {
public:
    using ValueType = T;
    using VAsset::VAsset;

    T _value{};

    const T& Value() const { return _value; }
    // A plain write: follows the asset's own check4Changes and bubbleEvents.
    bool Value(const T& v) { return SetValue(v, std::nullopt, std::nullopt, true); }

    // Note the default: a call naming only the value bubbles even when
    // bubbleEvents is off.
    virtual bool SetValue(const T& v, std::optional<bool> overrideCheck4Changes = std::nullopt,
                          std::optional<bool> overrideBubble = true, bool triggerChange = true) {
        if (readOnly) {
            if (!IsEqualT(v, _value)) WarnReadOnly(ValueText(_value), ValueText(v));
            return false;
        }
        bool check = overrideCheck4Changes.value_or(check4Changes);
        bool bubble = overrideBubble.value_or(bubbleEvents);
        if (check && IsEqualT(v, _value)) return false;
        if (debugChange) DebugChange("{0} : {1} --> {2}", name(), ValueText(_value), ValueText(v));
        _value = v;
        if (IParentAsset* self = AsParent()) self->CopyChangesToChildren();
        if (triggerChange) TriggerChange(bubble);
        return true;
    }

    // Every concrete asset defines its equality; reaching this is a programming error.
    virtual bool IsEqualT(const T& /*v1*/, const T& /*v2*/) const { ThrowMissingEquality(typeid(T)); }

    RawValue GetRawValue() override { return RawTraits<T>::ToRaw(_value); }
    bool SetRawValue(const RawValue& raw, std::optional<bool> overrideCheck4Changes = std::nullopt,
                     std::optional<bool> overrideBubble = true, bool triggerChange = true) override {
        return SetValue(RawTraits<T>::FromRaw(raw), overrideCheck4Changes, overrideBubble, triggerChange);
    }
    const std::type_info& RawType() const override { return RawTraits<T>::Type(); }
};

// The value of an asset, or the value type's default for a missing asset.
template <class A>
typename A::ValueType ValueOf(const A* asset) {
    return asset ? asset->Value() : typename A::ValueType{};
}

class BoolAsset : public VAssetT<bool>, public IPrimityT {
public:
    using VAssetT::VAssetT;
    bool IsEqualT(const bool& a, const bool& b) const override { return a == b; }
    // True for "true" or "1" in any case, false for anything else; always
    // announces and always succeeds.
    bool FromJson(std::string_view json) override;
    std::string ToJson() override { return _value ? "true" : "false"; }
};

class IntAsset : public VAssetT<int>, public IFloat, public IInt, public IPrimityT {
public:
    using VAssetT::VAssetT;
    bool IsEqualT(const int& a, const int& b) const override { return a == b; }
    float floatValue() const override { return static_cast<float>(_value); }
    int intValue() const override { return _value; }
    // A 32-bit decimal integer (white space around it and a sign allowed);
    // on failure the value becomes 0 unannounced and the result is false.
    bool FromJson(std::string_view json) override;
    std::string ToJson() override { return IntText(_value); }
    // Write Value + 1 (or - 1) as a plain write. Stops at the int range
    // instead of wrapping round.
    IntAsset& operator++();
    IntAsset& operator--();
    IntAsset& operator++(int) { return ++*this; }
    IntAsset& operator--(int) { return --*this; }
};

class FloatAsset : public VAssetT<float>, public IFloat, public IInt, public IPrimityT {
public:
    using VAssetT::VAssetT;
    bool IsEqualT(const float& a, const float& b) const override { return a == b; }
    float floatValue() const override { return _value; }
    // Truncated toward zero; out of the int range it stops at the range's
    // end, and NaN gives 0.
    int intValue() const override;
    // A decimal number ("." point, optional sign and exponent, white space
    // around); on failure the value becomes 0 unannounced and the result is false.
    bool FromJson(std::string_view json) override;
    std::string ToJson() override { return FloatText(_value); }
    FloatAsset& operator++();
    FloatAsset& operator--();
    FloatAsset& operator++(int) { return ++*this; }
    FloatAsset& operator--(int) { return --*this; }
};

// A string that may be none.
class StringAsset : public VAssetT<std::optional<std::string>>, public IPrimityT {
public:
    using VAssetT::VAssetT;
    bool notNull = false;
    bool notEmpty = false;
    bool IsEqualT(const std::optional<std::string>& a, const std::optional<std::string>& b) const override {
        return a == b;
    }
    // Refused when empty and notEmpty is set; otherwise stored and announced.
    bool FromJson(std::string_view json) override;
    // The none text: refused when notNull is set.
    bool FromJson(std::nullptr_t);
    // The value itself; a none value writes the empty text.
    std::string ToJson() override { return _value ? *_value : std::string(); }
};

class ColorAsset : public VAssetT<Color>, public ISupportJson {
public:
    using VAssetT::VAssetT;
    bool IsEqualT(const Color& a, const Color& b) const override { return a == b; }
    // Colours have no text form: both throw std::logic_error.
    bool FromJson(std::string_view json) override;
    std::string ToJson() override;
};

// An enumeration asset; besides its general change event it can fire one
// event per value, after the general one, when it takes that value.
template <class E>
requires std::is_enum_v<E>
class EnumAssetT : public VAssetT<E>, public IInt {
public:
    using VAssetT<E>::VAssetT;
    std::map<E, VEvent*> enumDict;

    bool IsEqualT(const E& a, const E& b) const override {
        using U = std::underlying_type_t<E>;
        return static_cast<U>(a) == static_cast<U>(b);
    }
    int intValue() const override { return static_cast<int>(this->_value); }

    // Adds the value's event unless the value already has one.
    void AttachHandler(E value, VEvent* evt) {
        if (evt && !enumDict.count(value)) enumDict.emplace(value, evt);
    }
    void TriggerHandler(E value) {
        auto it = enumDict.find(value);
        if (it != enumDict.end() && it->second) it->second->Trigger();
    }
    // Adds (not once) or removes `handler` on `evt`; a missing event is a warning.
    void SetupListener(VEvent* evt, std::string_view eventName, E /*value*/, const Listener& handler,
                       bool isAdd) {
        if (!evt) {
            this->LogWarning(this->DisplayText() + " Event <" + std::string(eventName) +
                             "> not yet enabled! ");
            return;
        }
        if (isAdd)
            evt->AddListener(handler);
        else
            evt->RemoveListener(handler);
    }

    void TriggerChange(bool bubble = true) override {
        VAssetT<E>::TriggerChange(bubble);
        TriggerHandler(this->_value);
    }
};

// A constant string, or one read through a string asset.
struct VString {
    bool useAsset = false;
    StringAsset* _asset = nullptr;
    std::string _target;
    // The asset's value when useAsset is set (none, or a missing asset, reads
    // as the empty text), else the constant.
    std::string target() const;
};

}  // namespace varasset
