// What a reference in the game's scenes depends on, read from the game's field conventions:
// the nearest "requirement" list (beside the value in a record, or on the component), negated
// for a field ending in "_NC"; a "...Cleared" field of a component with a "_name" depends on
// that puzzle being solved ("...NotCleared": on it not being solved).
#include <string>

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"

namespace game {
namespace {

std::string RequirementText(const eng::Json& req) {
    std::string out;
    if (!req.is_array()) return out;
    for (auto& r : req) {
        if (!r.is_object() || !r.contains("key")) continue;
        if (!out.empty()) out += ", ";
        out += r["key"].is_string() ? r["key"].get<std::string>() : r["key"].dump();
        out += "=" + (r.contains("v") ? r["v"].dump() : std::string("?"));
    }
    return out;
}

// The object holding the value at `pointer`, when there is one.
const eng::Json* Holder(const eng::Json& component, std::string_view pointer) {
    try {
        eng::Json::json_pointer parent =
            eng::Json::json_pointer(std::string(pointer)).parent_pointer();
        if (!component.contains(parent)) return nullptr;
        return &component.at(parent);
    } catch (const eng::Json::exception& e) {
        eng::LogWarning("reference at " + std::string(pointer) +
                        ": its record is not found: " + e.what());
        return nullptr;
    }
}

std::string Condition(const eng::ReferenceSite& site) {
    const eng::Json& c = site.component;
    const eng::Json* found = c.contains("requirement") ? &c["requirement"] : nullptr;
    if (const eng::Json* holder = Holder(c, site.pointer);
        holder && holder->is_object() && holder->contains("requirement"))
        found = &(*holder)["requirement"];
    std::string condition = found ? RequirementText(*found) : std::string();
    std::string_view field = site.field;
    if (field.size() > 3 && field.substr(field.size() - 3) == "_NC" && !condition.empty())
        condition = "not " + condition;
    if (c.contains("_name") && c["_name"].is_string() &&
        field.find("Cleared") != std::string_view::npos)
        condition = (field.find("NotCleared") != std::string_view::npos ? "not " : "") +
                    c["_name"].get<std::string>() + " solved";
    return condition;
}

[[maybe_unused]] const bool registered = (eng::SetReferenceConditionRule(&Condition), true);

}  // namespace
}  // namespace game
