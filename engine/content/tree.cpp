/*
 * Turns JSON object entries into live scene objects. BuildTree drives a Builder, which creates
 * objects, components and children depth first under switched-off roots and hands each field value
 * to its registered setter as a JsonFieldValue. Object paths met on the way are queued, because
 * they may name objects not built yet, and are bound once the whole tree exists. Only then do the
 * roots get their authored active flags. A JSON pointer is carried down beside each value so that
 * an error can name its place, and a fault before activation makes BuildTree destroy the roots
 * made so far.
 */
#include "engine/content/tree.h"

#include <climits>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Appends one key to a JSON pointer, escaping the two characters that pointers reserve: key
// "a/b~c" under "/root" gives "/root/a~1b~0c". Unescaped, a slash in a key would read as another
// level.
std::string Child(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
std::string Child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

const char* TypeName(const json& j) {
    return j.type_name();
}

// Builds one tree and is then done with. It keeps references to the source and the world, so both
// must outlive it. Build comes first, followed by Activate on success or Abandon on a fault.
class Builder {
public:
    Builder(const ContentSource& source, World& world)
        : source_(source),
          world_(world),
          registry_(ComponentRegistry::Current()),
          assets_(Assets::Current()),
          checks_(ContentChecks::Current()) {}

    static constexpr int kMaxDepth = 64;

    [[noreturn]] void Fail(const std::string& pointer, const std::string& why) const {
        throw ContentError(source_.file, pointer, why);
    }

    // An array adds each index to the pointer, so the second entry under "/objects" is
    // "/objects/1"; a single entry keeps the source's pointer unchanged.
    void Build(const json& objects, SceneObject* parent) {
        if (objects.is_array()) {
            for (size_t i = 0; i < objects.size(); ++i) Root(objects[i], parent, Child(source_.pointer, i));
        } else {
            Root(objects, parent, source_.pointer);
        }
        ResolvePaths();
    }

    // Pairs roots and flags by index: Root adds one flag for the one root that BuildObject lists.
    // Has to follow ResolvePaths, or components would wake with references still unbound.
    void Activate() {
        for (size_t i = 0; i < result.roots.size(); ++i) result.roots[i]->SetActive(rootActive_[i]);
    }

    void Abandon() {
        for (auto* r : result.roots) world_.Destroy(*r);
        result.roots.clear();
    }

    BuiltTree result;

    // Used by the field values.
    Assets& assets() { return assets_; }
    ContentChecks& checks() { return checks_; }
    void Defer(std::string pointer, std::string path, std::function<std::string(SceneObject&)> bind) {
        paths_.push_back({std::move(pointer), std::move(path), std::move(bind)});
    }

private:
    // A path met while fields were being set. The strings are held by value because the field
    // value that asked for them is a short-lived local by comparison. `bind` returns an error
    // text, empty when it accepts the object.
    struct PendingPath {
        std::string pointer;
        std::string path;
        std::function<std::string(SceneObject&)> bind;
    };

    void Root(const json& j, SceneObject* parent, const std::string& pointer) {
        bool active = true;
        // Built inactive: nothing wakes before the whole tree is bound.
        SceneObject& o = BuildObject(j, parent, pointer, &active, true);
        rootActive_.push_back(active);
        (void)o;
    }

    // Makes one object, then reads its settings, components and children, calling itself for each
    // child. A root's authored flag goes out through activeOut; a child passes null there and
    // takes its flag directly.
    SceneObject& BuildObject(const json& j, SceneObject* parent, const std::string& pointer, bool* activeOut,
                             bool isRoot) {
        if (!j.is_object())
            Fail(pointer, std::string("an object entry must be a JSON object, not ") + TypeName(j));
        // Each level is a call: a deeper tree is a content error, not a stack overflow.
        if (depth_ >= kMaxDepth)
            Fail(pointer, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
        // Gives the level back on every way out, exceptions included. The check above runs before
        // the increment, so 64 nested entries are accepted and the 65th is refused.
        struct Level {
            int& depth;
            ~Level() { --depth; }
        } level{++depth_};
        // Keys, name and active flag are checked before CreateObject, so a fault in them leaves no
        // object of this entry behind.
        for (auto& [key, value] : j.items())
            if (key != "name" && key != "active" && key != "tag" && key != "layer" && key != "transform" &&
                key != "components" && key != "children")
                Fail(Child(pointer, key), "unknown key '" + key + "' of an object entry");
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            Fail(Child(pointer, "name"), "an object needs a non-empty name");
        bool active = true;
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) Fail(Child(pointer, "active"), "expected true or false");
            active = a->get<bool>();
        }

        SceneObject& o = world_.CreateObject(name->get<std::string>(), parent);
        if (isRoot) {
            o.SetActive(false);
            // Listed before its components and children are read, so that a fault in any of them
            // still leaves Abandon a root to destroy.
            result.roots.push_back(&o);
            *activeOut = active;
        } else {
            o.SetActive(active);  // under an inactive root: no callbacks yet
        }
        if (auto t = j.find("tag"); t != j.end()) {
            if (!t->is_string()) Fail(Child(pointer, "tag"), "expected a string");
            o.tag = t->get<std::string>();
        }
        if (auto l = j.find("layer"); l != j.end()) {
            if (!l->is_number_integer()) Fail(Child(pointer, "layer"), "expected an integer");
            o.layer = l->get<int>();
        }
        if (auto t = j.find("transform"); t != j.end()) ReadTransform(*t, o, Child(pointer, "transform"));
        if (auto c = j.find("components"); c != j.end()) {
            std::string cp = Child(pointer, "components");
            if (!c->is_array()) Fail(cp, "expected an array of components");
            for (size_t i = 0; i < c->size(); ++i) ComponentEntry((*c)[i], o, Child(cp, i));
        }
        if (auto c = j.find("children"); c != j.end()) {
            std::string cp = Child(pointer, "children");
            if (!c->is_array()) Fail(cp, "expected an array of objects");
            for (size_t i = 0; i < c->size(); ++i) BuildObject((*c)[i], &o, Child(cp, i), nullptr, false);
        }
        return o;
    }

    // Fills a vec4 whatever the length; places not given stay 0. Rotation allows 3 or 4 numbers,
    // so its caller looks at the array's size to tell the two forms apart.
    glm::vec4 Numbers(const json& j, const std::string& pointer, size_t minSize, size_t maxSize) {
        if (!j.is_array() || j.size() < minSize || j.size() > maxSize)
            Fail(pointer, minSize == maxSize ? "expected an array of " + std::to_string(minSize) + " numbers"
                                             : "expected an array of " + std::to_string(minSize) + " to " +
                                                   std::to_string(maxSize) + " numbers");
        glm::vec4 out(0.0f);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) Fail(Child(pointer, i), "expected a number");
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        return out;
    }

    void ReadTransform(const json& j, SceneObject& o, const std::string& pointer) {
        if (!j.is_object()) Fail(pointer, "expected a transform object");
        auto& t = o.transform();
        for (auto& [key, value] : j.items()) {
            std::string p = Child(pointer, key);
            if (key == "position") {
                t.localPosition = glm::vec3(Numbers(value, p, 3, 3));
            } else if (key == "scale") {
                t.localScale = glm::vec3(Numbers(value, p, 3, 3));
            } else if (key == "rotation") {
                glm::vec4 r = Numbers(value, p, 3, 4);
                // Three numbers are Euler degrees: [0, 90, 0] becomes about (0, 1.571, 0) radians.
                // Four are w, x, y, z, scaled to unit length: [2, 0, 0, 0] becomes [1, 0, 0, 0].
                // All zeros have no length to scale, hence the error.
                if (value.size() == 3)
                    t.localRotation = glm::quat(glm::radians(glm::vec3(r)));
                else if (glm::dot(r, r) == 0.0f)
                    Fail(p, "a rotation quaternion cannot be all zeros");
                else
                    t.localRotation = glm::normalize(glm::quat(r[0], r[1], r[2], r[3]));
            } else {
                Fail(p, "unknown key '" + key + "' of a transform");
            }
        }
    }

    void ComponentEntry(const json& j, SceneObject& o, const std::string& pointer) {
        if (!j.is_object()) Fail(pointer, "a component entry must be a JSON object");
        for (auto& [key, value] : j.items())
            if (key != "type" && key != "enabled" && key != "fields")
                Fail(Child(pointer, key), "unknown key '" + key + "' of a component entry");
        auto type = j.find("type");
        if (type == j.end() || !type->is_string())
            Fail(Child(pointer, "type"), "a component needs a type name");
        const ComponentInfo* info = registry_.Find(type->get_ref<const std::string&>());
        if (!info) Fail(Child(pointer, "type"), "unknown component type '" + type->get<std::string>() + "'");
        Component& c = info->add(o);
        if (auto e = j.find("enabled"); e != j.end()) {
            if (!e->is_boolean()) Fail(Child(pointer, "enabled"), "expected true or false");
            c.SetEnabled(e->get<bool>());
        }
        if (auto f = j.find("fields"); f != j.end()) {
            if (!f->is_object()) Fail(Child(pointer, "fields"), "expected an object of fields");
            Fields(*f, *info, c, Child(pointer, "fields"), "");
        }
    }

    void Fields(const json& fields, const ComponentInfo& info, Component& c, const std::string& pointer,
                const std::string& prefix);

    void ResolvePaths() {
        for (auto& p : paths_) {
            SceneObject* found = Find(p.path);
            if (!found) Fail(p.pointer, "no object at path '" + p.path + "' in this tree");
            std::string error = p.bind(*found);
            if (!error.empty()) Fail(p.pointer, error);
        }
        paths_.clear();
    }

    // Matches the first segment against the root names and leaves the rest to FindChild:
    // "Hero/Hand" splits into "Hero" and "Hand". A root of that name without such a child does not
    // end the search; the next root is tried. Objects outside this tree, the parent included, are
    // not considered.
    SceneObject* Find(std::string_view path) const {
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (auto* r : result.roots) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (auto* o = r->FindChild(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }

    const ContentSource& source_;
    World& world_;
    ComponentRegistry& registry_;
    Assets& assets_;
    ContentChecks& checks_;
    std::vector<bool> rootActive_;
    std::vector<PendingPath> paths_;
    int depth_ = 0;  // object entries being built, one inside the other
};

// Shows one JSON value to a setter as the kind the setter asks for, and fails at the value's own
// pointer when the JSON is of another kind. It refers to the JSON instead of copying it, so it is
// usable only while the parsed document lives.
class JsonFieldValue : public FieldValue {
public:
    JsonFieldValue(const json& j, std::string pointer, Builder& builder)
        : j_(j), pointer_(std::move(pointer)), builder_(builder) {}

    bool IsNull() const override { return j_.is_null(); }
    [[noreturn]] void Fail(const std::string& why) override { builder_.Fail(pointer_, why); }

    double Number() override {
        if (!j_.is_number()) Expected("a number");
        return j_.get<double>();
    }
    long long Integer() override {
        // A number written 3.0 is a float to the parser and is refused. The second test stops
        // 9223372036854775808 and above, which parse as unsigned and would not fit a long long.
        if (!j_.is_number_integer() || (j_.is_number_unsigned() && j_.get<unsigned long long>() > LLONG_MAX))
            Expected("an integer");
        return j_.get<long long>();
    }
    bool Bool() override {
        if (!j_.is_boolean()) Expected("true or false");
        return j_.get<bool>();
    }
    std::string String() override {
        if (!j_.is_string()) Expected("a string");
        return j_.get<std::string>();
    }
    glm::vec4 Vector(int size) override {
        if (!j_.is_array() || j_.size() != static_cast<size_t>(size))
            Expected("an array of " + std::to_string(size) + " numbers");
        glm::vec4 out(0.0f);
        for (int i = 0; i < size; ++i) {
            if (!j_[i].is_number()) Expected("an array of " + std::to_string(size) + " numbers");
            out[i] = j_[i].get<float>();
        }
        return out;
    }
    glm::vec4 Color() override {
        if (j_.is_string()) return Hex(j_.get_ref<const std::string&>());
        if (!j_.is_array() || (j_.size() != 3 && j_.size() != 4))
            Expected("a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"/\"#RRGGBBAA\"");
        glm::vec4 out(0.0f, 0.0f, 0.0f, 1.0f);
        for (size_t i = 0; i < j_.size(); ++i) {
            if (!j_[i].is_number()) Expected("a colour of numbers");
            out[static_cast<int>(i)] = j_[i].get<float>();
        }
        return out;
    }
    Object* Asset() override {
        if (!j_.is_string()) Expected("an asset name");
        const auto& name = j_.get_ref<const std::string&>();
        Object* found = builder_.assets().Find(name);
        if (!found) Fail("unknown asset '" + name + "'");
        return found;
    }
    TemplateId Template() override {
        if (j_.is_null()) return {};
        if (!j_.is_string()) Expected("a template id");
        TemplateId id{j_.get<std::string>()};
        // Null and an empty id both mean no template: neither is checked or recorded.
        if (id.empty()) return id;
        // With no check installed the id is accepted as it stands. It is recorded with its
        // pointer, so a later check can still name the place.
        auto& exists = builder_.checks().templateExists;
        if (exists && !exists(id.id)) Fail("unknown template '" + id.id + "'");
        builder_.result.templates.push_back({pointer_, id.id});
        return id;
    }
    void Path(std::function<std::string(SceneObject&)> bind) override {
        if (!j_.is_string() || j_.get_ref<const std::string&>().empty()) Expected("an object path");
        builder_.Defer(pointer_, j_.get<std::string>(), std::move(bind));
    }
    std::vector<std::unique_ptr<FieldValue>> Items() override {
        if (!j_.is_array()) Expected("an array");
        std::vector<std::unique_ptr<FieldValue>> out;
        for (size_t i = 0; i < j_.size(); ++i)
            out.push_back(std::make_unique<JsonFieldValue>(j_[i], Child(pointer_, i), builder_));
        return out;
    }
    std::vector<std::string> Keys() override {
        if (!j_.is_object()) Expected("an object");
        std::vector<std::string> out;
        for (auto& [key, value] : j_.items()) out.push_back(key);
        return out;
    }
    // A missing key gives a null value carrying the pointer it would have had, so the setter can
    // test IsNull or fail with the right path.
    std::unique_ptr<FieldValue> Member(const std::string& key) override {
        if (!j_.is_object()) Expected("an object");
        // Static because JsonFieldValue keeps a reference to its JSON; a local null would be gone
        // on return.
        static const json kNull;
        auto it = j_.find(key);
        return std::make_unique<JsonFieldValue>(it == j_.end() ? kNull : *it, Child(pointer_, key), builder_);
    }
    std::string Text() override { return j_.is_string() ? j_.get<std::string>() : j_.dump(); }
    // The path comes from the caller, who may have cut it out of a longer text; errors still point
    // at this value.
    void PathTo(const std::string& path, std::function<std::string(SceneObject&)> bind) override {
        if (path.empty()) Expected("an object path");
        builder_.Defer(pointer_, path, std::move(bind));
    }

private:
    [[noreturn]] void Expected(const std::string& what) {
        builder_.Fail(pointer_, "expected " + what + ", found " +
                                    (j_.is_string() ? "\"" + j_.get<std::string>() + "\"" : j_.dump()));
    }
    // Two hex digits make one channel: "#FF8000" gives 255/255, 128/255 and 0/255, about (1,
    // 0.502, 0). Alpha stays 1 unless a fourth pair is there.
    glm::vec4 Hex(const std::string& s) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Only 7 or 9 characters pass, so the digits after '#' come in whole pairs and s[i + 1]
        // below stays in range.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        glm::vec4 out(0.0f, 0.0f, 0.0f, 1.0f);
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = digit(s[i]), lo = digit(s[i + 1]);
            if (hi < 0 || lo < 0) Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            out[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return out;
    }

    const json& j_;
    std::string pointer_;
    Builder& builder_;
};

// Sets each entry through its registered setter, or descends into a group under a dotted name:
// {"a": {"b": 1}} looks for field "a.b" while the pointer grows by "/a/b". A field of the exact
// name is preferred to a group. nlohmann::json keeps keys sorted, so setters run in key order and
// must not count on the order in the file. Defined down here because it needs JsonFieldValue
// complete.
void Builder::Fields(const json& fields, const ComponentInfo& info, Component& c, const std::string& pointer,
                     const std::string& prefix) {
    for (auto& [key, value] : fields.items()) {
        std::string name = prefix.empty() ? key : prefix + "." + key;
        std::string p = Child(pointer, key);
        if (const FieldDecl* decl = info.FindField(name)) {
            JsonFieldValue v(value, p, *this);
            try {
                decl->set(c, v);
            } catch (const ContentError&) {
                // Already carries its place, perhaps deeper than p. ContentError is a
                // std::exception too, so the handler below would wrap it under a second prefix.
                throw;
            } catch (const std::exception& e) {
                Fail(p, e.what());  // a custom setter's own complaint, placed
            }
        } else if (value.is_object() && info.HasGroup(name)) {
            Fields(value, info, c, p, name);
        } else {
            Fail(p, "unknown field '" + name + "' of " + info.name);
        }
    }
}

}  // namespace

// The base is initialised first, so the message is put together before file and pointer are moved
// into the members. An empty pointer stands for the whole file and is left out, as in "a.json:
// cannot read the file".
ContentError::ContentError(std::string file, std::string pointer, const std::string& what)
    : std::runtime_error(file + (pointer.empty() ? "" : ": " + pointer) + ": " + what),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      reason_(what) {}

BuiltTree BuildTree(const nlohmann::json& objects, SceneObject* parent, const ContentSource& source) {
    World& world = parent ? parent->world() : CurrentWorld();
    Builder b(source, world);
    try {
        b.Build(objects, parent);
    } catch (...) {
        // Reached for any exception, not just ContentError, so whatever a setter or the JSON
        // library throws, the roots built so far are destroyed.
        b.Abandon();
        throw;
    }
    b.Activate();
    return std::move(b.result);
}

nlohmann::json ReadContentJson(const std::string& file) {
    auto text = ReadFile(file);
    if (!text) throw ContentError(file, "", "cannot read the file");
    // Nesting is measured on the raw text, before a JSON tree is made from it.
    if (!JsonNestingWithin(*text)) throw ContentError(file, "", "bad JSON: " + std::string(kJsonTooDeep));
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {  // a syntax fault, or a number past a double's range
        throw ContentError(file, "", std::string("bad JSON: ") + e.what());
    }
}

}  // namespace engine
