/*
 * Writes the objects on show as JSON records for layout checks. mark() leaves a role and an
 * optional name in a group's data; describeOnShow() later takes each visible object and climbs its
 * parents to gather those marks and the nearest clip. Marks must therefore be set before the
 * screen is described.
 */
#include "engine/layout.hpp"

#include <map>
#include <optional>
#include <utility>

namespace engine::layout {

namespace {

constexpr const char* kRoleKey = "layout_role";
constexpr const char* kNameKey = "layout_name";

const char* roleName(Role role) {
    switch (role) {
        case Role::Band:
            return "band";
        case Role::Scrolls:
            return "scrolls";
        case Role::Modal:
            return "modal";
    }
    return "";
}

nlohmann::json boundsRecord(const display::Bounds& b) {
    return {{"x", b.xMin}, {"y", b.yMin}, {"width", b.xMax - b.xMin}, {"height", b.yMax - b.yMin}};
}

nlohmann::json colorRecord(const display::Color& c) {
    // Four plain numbers become a JSON array; an initializer list becomes an object only when its
    // elements are pairs that start with a string, as in boundsRecord().
    return {c.r, c.g, c.b, c.a};
}

bool takesTaps(const display::Object& object) {
    return object.hasEventListener("tap") || object.hasEventListener("touch");
}

// The roles of the object and the marked groups around it, the nearest of each kind, and the
// clip of the nearest clipping group around it.
void describeSurroundings(const display::Object& object, nlohmann::json& entry) {
    // Climbs from the object outwards and keeps a key that is already there, so the innermost mark
    // of each role wins.
    for (const display::Object* around = &object; around != nullptr; around = around->parent()) {
        const auto& data = around->data();
        auto role = data.is_object() ? data.find(kRoleKey) : data.end();
        if (data.is_object() && role != data.end() && role->is_string() &&
            !entry.contains(role->get<std::string>())) {
            // A mark without a name falls back to its role, so an unnamed modal reads "modal":
            // "modal".
            entry[role->get<std::string>()] = data.value(kNameKey, role->get<std::string>());
        }
        const auto* group = dynamic_cast<const display::Group*>(around);
        // A group's own clip does not count for itself, only for what lies inside it.
        if (auto clip = group != nullptr && around != &object ? group->clipBounds() : std::nullopt;
            clip && !entry.contains("clip")) {
            entry["clip"] = boundsRecord(*clip);
        }
    }
}

void describeLook(const display::Object& object, nlohmann::json& entry) {
    if (const auto* text = dynamic_cast<const display::Text*>(&object)) {
        entry["text"] = text->text();
        entry["size"] = text->size();
        entry["color"] = colorRecord(text->color());
    }
    if (const auto* image = dynamic_cast<const display::Image*>(&object)) {
        entry["image"] = image->path();
    }
    if (const auto* shape = dynamic_cast<const display::Shape*>(&object)) {
        entry["fill"] = colorRecord(shape->fillColor());
    }
}

nlohmann::json describe(const display::Object& object) {
    nlohmann::json entry = boundsRecord(object.contentBounds());
    entry["kind"] = display::kindName(object.kind());
    entry["alpha"] = object.effectiveAlpha();
    if (takesTaps(object)) {
        entry["control"] = true;
    }
    describeLook(object, entry);
    describeSurroundings(object, entry);
    return entry;
}

}  // namespace

void mark(display::Object& group, Role role, const std::string& name) {
    // Indexing by key turns null data into an object, but throws when the data holds another kind
    // of value, such as an array. Marking again without a name keeps the earlier name.
    group.data()[kRoleKey] = roleName(role);
    if (!name.empty()) {
        group.data()[kNameKey] = name;
    }
}

nlohmann::json describeOnShow(const display::Stage& stage) {
    nlohmann::json objects = nlohmann::json::array();
    // The stage must be owned by a shared_ptr, or shared_from_this() throws.
    auto root = std::const_pointer_cast<display::Object>(
        std::static_pointer_cast<const display::Object>(stage.shared_from_this()));
    std::map<const display::Group*, int> parents;
    for (const auto& object : display::objectsOnShow(root)) {
        if (object->kind() != display::Kind::Group || takesTaps(*object)) {
            auto entry = describe(*object);
            // Numbers the parents in the order they are first met, and try_emplace() gives back
            // the number of one already known: objects with parents A, B, A get 0, 1, 0. The
            // numbers mean nothing beyond this call.
            entry["parent"] = parents.try_emplace(object->parent(), parents.size()).first->second;
            objects.push_back(std::move(entry));
        }
    }
    return objects;
}

nlohmann::json describeScreen(const display::Stage& stage, const std::string& page) {
    return {{"page", page},
            {"screen", {{"width", stage.contentWidth()}, {"height", stage.contentHeight()}}},
            {"objects", describeOnShow(stage)}};
}

}  // namespace engine::layout
