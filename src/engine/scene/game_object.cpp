/*
 * Switches scene objects and components on and off, adds and removes components, and finds objects
 * by name or path. Whether an object is active depends on its whole chain of parents, so SetActive
 * compares that answer before and after the change and has the world run the subtree's work only
 * when it differs. A component's live_ flag changes before its OnEnable or OnDisable runs, so a
 * hook that calls back in meets the new state.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace eng {

ObjRef::ObjRef(GameObject* o) : raw_(o) {
    // For an object that no shared_ptr owns yet, as during its construction, weak_from_this gives
    // an empty pointer and the reference reads as null.
    if (o) weak_ = o->weak_from_this();
}

GameObject* ObjRef::get() const {
    // The expiry test must come before destroyed_ is read, because raw_ may point to freed memory
    // once the last owner is gone.
    if (!raw_ || weak_.expired() || raw_->destroyed_) return nullptr;
    return raw_;
}

Transform& Component::transform() const {
    return owner_->transform;
}
World& Component::world() const {
    return owner_->world();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !removed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object, or before Awake, only the flag is kept; no hook runs here.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    World& w = owner_->world();
    if (on && !live_) {
        live_ = true;
        w.SyncStepping(*this);
        w.GuardHook(*this, "OnEnable", [&] { OnEnable(); });
        w.LiveComponentJoined(*this);
    } else if (!on && live_) {
        live_ = false;
        w.SyncStepping(*this);
        w.GuardHook(*this, "OnDisable", [&] { OnDisable(); });
    }
}

void Component::StartSequence(Sequence seq) {
    owner_->world().StartSequence(*this, std::move(seq));
}
void Component::StopAllSequences() {
    owner_->world().StopSequences(*this);
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    const GameObject* o = this;
    for (;; o = o->parent_) {
        if (!o->activeSelf_ || o->destroyed_) return false;
        if (!o->parent_) break;
    }
    // The loop ends at the root, whose attached_ alone counts: objects of a scene still being
    // built are inactive whatever their own flags say.
    return o->attached_;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    bool now = activeInHierarchy();
    world_->MarkDirty();
    if (!was && now)
        world_->ActivateTree(*this);
    else if (was && !now)
        world_->DeactivateTree(*this);
}

GameObject* GameObject::GetChild(size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view n) const {
    for (auto& c : children_)
        if (c->name_ == n && !c->destroyed_) return c.get();
    return nullptr;
}

// From an object, "../Door/Knob" goes to its parent, then to the parent's child Door, then to
// Knob. Empty parts and "." are skipped, so an empty path gives the object itself and a leading
// '/' does not make the path absolute. Going above a root gives null.
GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..")
            cur = cur->parent_;
        else if (!part.empty() && part != ".")
            cur = cur->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = "/" + name_;
    for (const GameObject* o = parent_; o; o = o->parent_)
        p = "/" + o->name_ + p;
    return p;
}

size_t GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

Mat4 GameObject::LocalToWorld() const {
    Mat4 m = Mat4::Trs(transform.localPosition, transform.localEulerAngles, transform.localScale);
    return parent_ ? parent_->LocalToWorld() * m : m;
}

Vec3 GameObject::WorldPosition() const {
    return LocalToWorld().TransformPoint({0, 0, 0});
}

Vec3 GameObject::WorldScale() const {
    Vec3 s = transform.localScale;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        s.x *= o->transform.localScale.x;
        s.y *= o->transform.localScale.y;
        s.z *= o->transform.localScale.z;
    }
    return s;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    std::shared_ptr<Component> c = type.make();
    c->owner_ = this;
    c->type_ = &type;
    components_.push_back(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        world_->GuardHook(*c, "Awake", [&] { c->Awake(); });
        // Awake may have destroyed or deactivated the object, or disabled or removed this
        // component, so everything is tested again before OnEnable.
        if (!destroyed_ && activeInHierarchy() && c->enabled_ && !c->removed_) {
            c->live_ = true;
            world_->SyncStepping(*c);
            world_->GuardHook(*c, "OnEnable", [&] { c->OnEnable(); });
            world_->LiveComponentJoined(*c);
        }
    }
    return *c;
}

void GameObject::RemoveComponent(Component& c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& p) { return p.get() == &c; });
    // Asked again from its own deactivation or destroy work, the removal already under way
    // goes on.
    if (it == components_.end() || c.removed_ || c.leaving_) return;
    c.leaving_ = true;
    std::shared_ptr<Component> keep = *it;
    world_->StopSequences(c);
    if (c.live_) {
        c.live_ = false;
        world_->SyncStepping(c);
        world_->GuardHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awoken_) world_->GuardHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    c.removed_ = true;
    world_->SyncStepping(c);
    // The hooks above may have added or removed components, which invalidates the first iterator,
    // so the place is looked up again.
    it = std::find_if(components_.begin(), components_.end(),
                      [&](auto& p) { return p.get() == &c; });
    if (it != components_.end()) components_.erase(it);
    // The world takes over ownership, so the caller's reference outlives the erase.
    world_->removedComponents_.push_back(std::move(keep));
}

}  // namespace eng
