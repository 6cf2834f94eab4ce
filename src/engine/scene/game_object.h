#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/math.h"
#include "engine/time/sequence.h"

namespace eng {

class GameObject;
class Component;

// What NextStepDue answers when nothing is due.
inline constexpr double kIdle = std::numeric_limits<double>::infinity();

class World;
struct TypeInfo;
struct SceneBuilder;

// A reference to a scene object that reads as empty once the object is destroyed.
class ObjRef {
  public:
    ObjRef() = default;
    ObjRef(GameObject* o);  // NOLINT: references are assigned from plain pointers everywhere
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjRef& a, const ObjRef& b) { return a.get() == b.get(); }

  private:
    std::weak_ptr<GameObject> weak_;
    GameObject* raw_ = nullptr;
};

// The argument of a named message: none, a 32-bit integer, a text or a scene object.
using MsgArg = std::variant<std::monostate, int32_t, std::string, ObjRef>;

// Position, rotation (degrees about x, y and z) and scale relative to the parent.
struct Transform {
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};
};

// Base of every component: the engine calls its lifecycle hooks at the moments of the
// engine contract; named messages reach it through the handlers its type registered.
class Component {
  public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Seconds of game time until this component's frame or physics step next has something to
    // do when no input comes: 0 when it must run at every frame (what a stepping type is taken
    // to need unless it says otherwise), +infinity while it is idle. The world asks it only
    // while the component is live.
    virtual double NextStepDue() const { return 0; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& Type() const { return *type_; }
    bool IsActiveAndEnabled() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Removed from its object at run time (it stays allocated until the end of the frame).
    bool removed() const { return removed_; }

    // Runs the sequence at once up to its first pause, then on the world's clock.
    void StartSequence(Sequence seq);
    void StopAllSequences();

  private:
    friend class World;
    friend class GameObject;
    friend struct SceneBuilder;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // between its activation and deactivation work
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;
    bool leaving_ = false;  // its removal or destruction work is running
    // Places in the world's lists of frame and physics steppers; kUnlisted when not in one.
    static constexpr size_t kUnlisted = static_cast<size_t>(-1);
    size_t stepSlot_[2] = {kUnlisted, kUnlisted};
};

template <class T>
class CompRef;

// A named node of the scene graph.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs the activation or deactivation work of the whole subtree before it returns.
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t i) const;
    GameObject* FindChild(std::string_view name) const;
    // A path of child names separated by '/', relative to this object.
    GameObject* FindPath(std::string_view path) const;
    std::string Path() const;
    // Index of this object among its parent's children (or among the roots).
    size_t SiblingIndex() const;

    Transform transform;
    Mat4 LocalToWorld() const;
    Vec3 WorldPosition() const;
    Vec3 WorldScale() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T& AddComponent();
    Component& AddComponent(const TypeInfo& type);
    // Removes a component; its deactivation and destroy work runs first.
    void RemoveComponent(Component& c);

    bool survivesLoads() const { return survives_; }
    void MarkSurviveLoads() { survives_ = true; }

  private:
    friend class World;
    friend class Component;
    friend class ObjRef;
    friend struct SceneBuilder;
    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    bool attached_ = true;  // false for the roots of a scene that is still being built
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// A reference to a component: the given component type on a referenced object.
template <class T>
class CompRef {
  public:
    CompRef() = default;
    CompRef(T* c) : obj_(c ? &c->gameObject() : nullptr), comp_(c) {}  // NOLINT
    T* get() const {
        GameObject* o = obj_.get();
        if (!o || !comp_) return nullptr;
        for (auto& c : o->components())
            if (c.get() == comp_) return comp_;
        return nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* object() const { return obj_.get(); }

  private:
    ObjRef obj_;
    T* comp_ = nullptr;
};

}  // namespace eng
