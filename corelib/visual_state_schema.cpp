// The content schema of the visual state switcher: how a template's
// "VisualState" component reads its fields, each checked when the template
// loads (an unknown key, enumeration value or property path is an error that
// names the file and the path, never a skipped property later).
#include <algorithm>
#include <stdexcept>

#include "corelib/visual_state.h"
#include "engine/content/templates.h"
#include "engine/core/text.h"

namespace corelib {
namespace {

using engine::Ease;

// An authored number of `easeType` counts in the authoring tool's order.
constexpr Ease kAuthoredEases[] = {
    Ease::InQuad,     Ease::OutQuad,      Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InQuint, Ease::OutQuint,  Ease::InOutQuint,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InExpo,  Ease::OutExpo,   Ease::InOutExpo,
    Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::Linear,  Ease::Spring,    Ease::InBounce,
    Ease::OutBounce,  Ease::InOutBounce,  Ease::InBack,     Ease::OutBack, Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::Punch,
};

// Reads an enumeration given as a number or a name. The names must stand in the order of the
// enumerators, starting at 0 without gaps, since the position becomes the value: for loopType both
// "2" and "Restart" give Restart. A number out of range is then tried as a name and ends in the
// error.
template <class E>
E EnumFrom(engine::FieldValue& v, std::initializer_list<const char*> names) {
    std::string text = v.Text();
    int n = 0;
    if (engine::ParseNumber(text, n) && n >= 0 && n < static_cast<int>(names.size()))
        return static_cast<E>(n);
    int i = 0;
    for (const char* name : names) {
        if (text == name) return static_cast<E>(i);
        ++i;
    }
    throw std::runtime_error("unknown value '" + text + "'");
}

// Keeps a plain value as text, because its type is known only once the target's accessor is
// resolved; VSPropertyBase::Parse converts it then. A null reference is a valid item and stays
// empty.
PropertyItem ItemFrom(engine::FieldValue& v, bool reference) {
    PropertyItem item;
    if (reference) {
        if (!v.IsNull()) item.referenceValue = v.Asset();
    } else {
        item.jsonValue = v.Text();
    }
    return item;
}

}  // namespace

void VisualState::Declare(engine::ComponentType<VisualState>& t) {
    // "state" goes straight into _state and not through the setter, so loading writes no property
    // and fires no event. Start() then copies it to oldState if no change is running.
    t.Field("useAnim", &VisualState::useAnim)
        .Field("recordChildrenOnly", &VisualState::recordChildrenOnly)
        .Field("skipChildrenOfOtherVS", &VisualState::skipChildrenOfOtherVS)
        .Field("playOnFirstFrame", &VisualState::playOnFirstFrame)
        .Field("toState", &VisualState::toState)
        .Field("animTime", &VisualState::animTime)
        .Field("state", &VisualState::_state);
    t.Custom("easeType", engine::FieldKind::String, [](VisualState& s, engine::FieldValue& v) {
        auto e = engine::EaseFromName(v.Text());
        int n = 0;
        // Names are tried first, and a number is only looked up when no curve has that name. "21"
        // gives Linear and "27" gives OutBack; 33 and above fail.
        if (!e && engine::ParseNumber(v.Text(), n) && n >= 0 &&
            n < static_cast<int>(std::size(kAuthoredEases)))
            e = kAuthoredEases[n];
        if (!e) v.Fail("unknown ease type '" + v.Text() + "'");
        s.easeType = *e;
    });
    t.Custom("loopType", engine::FieldKind::String, [](VisualState& s, engine::FieldValue& v) {
        s.loopType = EnumFrom<LoopType>(v, {"None", "Pingpong", "Restart"});
    });
    t.Custom("stateNames", engine::FieldKind::List, [](VisualState& s, engine::FieldValue& v) {
        // Replaces the names instead of adding to them. Their number is what nStates() returns,
        // and so the number of amounts a change works with.
        s.stateNames.clear();
        for (auto& item : v.Items()) s.stateNames.push_back(item->String());
    });
    t.Custom("listValue", engine::FieldKind::List, [](VisualState& s, engine::FieldValue& v) {
        static const std::vector<std::string> kKeys = {"target",        "property",         "stateValues",
                                                       "defaultValue",  "isIgnore",         "isReference",
                                                       "isStructValue", "animOverrideData", "objectIndex"};
        auto items = v.Items();
        // Sized once up front, because the loop holds a reference into the list, and growing it
        // there would leave that reference dangling.
        s.listValue.assign(items.size(), {});
        for (size_t i = 0; i < items.size(); ++i) {
            auto& item = *items[i];
            for (auto& key : item.Keys())
                if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
                    item.Member(key)->Fail("unknown key '" + key + "' of a recorded property");
            VSPropertyBase& p = s.listValue[i];
            // A null flag counts as false, so a template needs to write only those that are true.
            auto flag = [&item](const char* key) {
                auto m = item.Member(key);
                return !m->IsNull() && m->Bool();
            };
            p.isIgnore = flag("isIgnore");
            // Has to be read before the values below, as it decides whether ItemFrom takes them as
            // assets or as text.
            p.isReference = flag("isReference");
            p.isStructValue = flag("isStructValue");
            if (auto m = item.Member("objectIndex"); !m->IsNull())
                p.objectIndex = static_cast<int>(m->Integer());
            auto path = item.Member("property");
            if (path->IsNull()) path->Fail("a recorded property needs its property path");
            p.property = path->String();
            if (auto values = item.Member("stateValues"); !values->IsNull())
                for (auto& value : values->Items()) p.stateValues.push_back(ItemFrom(*value, p.isReference));
            if (auto d = item.Member("defaultValue"); !d->IsNull())
                p.defaultValue = ItemFrom(*d, p.isReference);
            // Each field overwrites its default only when given, so a lone min of 0.5 makes a
            // window from 0.5 to 1. A min above 0 or a max below 1 is enough to give the property
            // its own timing in StartAnimated.
            if (auto o = item.Member("animOverrideData"); !o->IsNull()) {
                for (auto& key : o->Keys())
                    if (key != "type" && key != "PercentOnLifeTime" && key != "min" && key != "max")
                        o->Member(key)->Fail("unknown key '" + key + "' of animOverrideData");
                if (auto m = o->Member("type"); !m->IsNull())
                    p.animOverrideData.type =
                        EnumFrom<OverrideType>(*m, {"None", "Curve", "PercentOnLifeTime", "MinMax"});
                if (auto m = o->Member("PercentOnLifeTime"); !m->IsNull())
                    p.animOverrideData.PercentOnLifeTime = static_cast<float>(m->Number());
                if (auto m = o->Member("min"); !m->IsNull())
                    p.animOverrideData.min = static_cast<float>(m->Number());
                if (auto m = o->Member("max"); !m->IsNull())
                    p.animOverrideData.max = static_cast<float>(m->Number());
            }
            // The path is checked against the target once the tree exists.
            engine::BindReference(*item.Member("target"), [&s, i](engine::Object* o) -> std::string {
                // The entry is found again by its index when the reference is bound, so no pointer
                // to an element has to outlive this loop. The switcher and its list must still be
                // in place at that time.
                VSPropertyBase& bound = s.listValue[i];
                if (!o) return "a recorded property needs a target";
                bound.target = o;
                // An ignored property is skipped by the switcher when it applies or blends, so its
                // path may be missing on the target. The accessor found here is not kept:
                // VSPropertyBase::field() resolves its own on first use.
                if (!bound.isIgnore && !VSProperties::Current().Find(*o, bound.property))
                    return "property '" + bound.property + "' not found on " + DescribeTarget(o);
                return {};
            });
        }
    });
}

}  // namespace corelib
