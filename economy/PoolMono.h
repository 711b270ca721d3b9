#pragma once
#include "economy/IPoolMonoObject.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Kelvane::Utils {

namespace detail {
std::string EmptyPoolMessage(const char* typeName, std::size_t elements);
std::string ShortPoolMessage(const char* typeName, std::size_t found, int wanted);
std::string NoTemplateMessage(const char* typeName);
} // namespace detail

// A pool of reusable scene objects copied from templates. An element is busy while its scene
// object is active in the scene and free while it is not: the pool hands an element out by
// activating it, and the caller gives it back by deactivating it. The pool never deactivates
// nor destroys an element; it drops elements that report their destruction.
template <class T> class PoolMono {
    static_assert(std::is_base_of_v<IPoolMonoObject, T>, "pooled types implement IPoolMonoObject");

public:
    // Whether an exhausted pool grows instead of failing.
    bool autoExpand = false;

    PoolMono(T& source, int count) : PoolMono(source, count, nullptr) {}
    PoolMono(T& source, int count, engine::Transform* container)
        : itemTemplate_(&source), container_(container) {
        CreatePool(count);
    }
    // Each element is copied from a template drawn at random from `sources`; growth does the same.
    PoolMono(const std::vector<T*>& sources, int count, engine::Transform* container)
        : container_(container), fromArray_(true) {
        for (T* source : sources)
            if (source)
                templates_.emplace_back(source);
        CreatePool(count);
    }

    ~PoolMono() {
        for (const auto& element : pool)
            if (T* e = element.get())
                e->OnDestroyedEvent.UnsubscribeAll(this);
    }
    // Elements hold subscriptions to this very pool.
    PoolMono(const PoolMono&) = delete;
    PoolMono& operator=(const PoolMono&) = delete;

    // The single template; nullptr for a pool made from a template array.
    T* itemTemplate() const { return itemTemplate_.get(); }
    engine::Transform* container() const { return container_.get(); }
    int capacity() const { return static_cast<int>(pool.size() - dropped_); }

    // Takes the first free element, activating it.
    bool HasFreeElement(T*& element) {
        int index = -1;
        element = TakeFirstFree(index);
        return element != nullptr;
    }

    T& GetFreeElement() {
        int index = 0;
        return GetFreeElement(index);
    }

    T& GetFreeElement(int& index) {
        Clean();
        if (T* e = TakeFirstFree(index))
            return *e;
        if (!autoExpand)
            throw std::runtime_error(detail::EmptyPoolMessage(PoolTypeName<T>::value, pool.size()));
        T& made = CreateObject(GrowthTemplate(), container_.get(), true);
        index = static_cast<int>(pool.size()) - 1;
        return made;
    }

    // The first `count` free elements in pool order, activated; with autoExpand the missing ones
    // are made. Without it a shortage throws, and the elements already taken stay active.
    std::vector<T*> GetFreeElements(int count) {
        Clean();
        std::vector<T*> taken;
        if (count <= 0)
            return taken;
        taken.reserve(static_cast<std::size_t>(count));
        for (const auto& entry : pool) {
            if (static_cast<int>(taken.size()) == count)
                break;
            T* e = entry.get();
            if (e && IsFree(*e)) {
                e->sceneObject().SetActive(true);
                taken.push_back(e);
            }
        }
        if (static_cast<int>(taken.size()) < count) {
            if (!autoExpand)
                throw std::runtime_error(
                    detail::ShortPoolMessage(PoolTypeName<T>::value, taken.size(), count));
            while (static_cast<int>(taken.size()) < count) {
                T& made = CreateObject(GrowthTemplate(), container_.get(), false);
                made.sceneObject().SetActive(true);
                taken.push_back(&made);
            }
        }
        return taken;
    }

    // The first busy element, or nullptr.
    T* GetBusyElement() {
        Clean();
        for (const auto& entry : pool)
            if (T* e = entry.get(); e && !IsFree(*e))
                return e;
        return nullptr;
    }

    std::vector<T*> GetAllElements() const {
        std::vector<T*> out;
        out.reserve(pool.size());
        for (const auto& entry : pool)
            if (T* e = entry.get())
                out.push_back(e);
        return out;
    }

    std::vector<T*> GetAllActiveElements() const {
        std::vector<T*> out;
        for (const auto& entry : pool)
            if (T* e = entry.get(); e && !IsFree(*e))
                out.push_back(e);
        return out;
    }

    int GetFreeElementsCount() const {
        int free = 0;
        for (const auto& entry : pool)
            if (T* e = entry.get(); e && IsFree(*e))
                ++free;
        return free;
    }

protected:
    // Every element, in creation order. Entries of destroyed elements are emptied when they report
    // their destruction and removed by Clean().
    std::vector<engine::Ref<T>> pool;

private:
    static bool IsFree(const T& element) { return !element.sceneObject().activeInHierarchy(); }

    // The first present and free element, activated, with its position; nullptr and -1 when none.
    T* TakeFirstFree(int& index) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (T* e = pool[i].get(); e && IsFree(*e)) {
                e->sceneObject().SetActive(true);
                index = static_cast<int>(i);
                return e;
            }
        index = -1;
        return nullptr;
    }

    void CreatePool(int count) {
        pool.clear();
        slots_.clear();
        dropped_ = 0;
        for (int i = 0; i < count; ++i)
            CreateObject(GrowthTemplate(), container_.get(), false);
    }

    // The single template, or one drawn at random from the array (templates destroyed since the
    // pool was made are skipped).
    T& GrowthTemplate() const {
        if (!fromArray_) {
            if (T* single = itemTemplate_.get())
                return *single;
            throw std::logic_error(detail::NoTemplateMessage(PoolTypeName<T>::value));
        }
        std::vector<T*> alive;
        alive.reserve(templates_.size());
        for (const auto& t : templates_)
            if (T* source = t.get())
                alive.push_back(source);
        if (alive.empty())
            throw std::logic_error(detail::NoTemplateMessage(PoolTypeName<T>::value));
        return *alive[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(alive.size())))];
    }

    T& CreateObject(T& source, engine::Transform* container, bool isActiveByDefault = false) {
        const engine::SceneObject& original = source.templateComponent().sceneObject();
        engine::SceneObject& copy = original.world().Instantiate(original, container);
        T* element = copy.GetComponent<T>();
        if (!element) {
            copy.world().Destroy(copy);
            throw std::logic_error(std::string("The copy of ") + original.name() + " has no " +
                                   PoolTypeName<T>::value + " component");
        }
        copy.SetActive(isActiveByDefault);
        slots_[element] = pool.size();
        pool.emplace_back(element);
        element->OnDestroyedEvent.Subscribe(
            this, [this](IPoolMonoObject& destroyed) { OnDestroyedObject(destroyed); });
        return *element;
    }

    // Empties the element's entry in place: removing it from the middle of the list each time would
    // make tearing down a large pool cost the square of its size. The list is compacted once half of
    // it is empty, so the removals cost as much as the elements did to make.
    void OnDestroyedObject(IPoolMonoObject& destroyed) {
        destroyed.OnDestroyedEvent.UnsubscribeAll(this);
        T* target = dynamic_cast<T*>(&destroyed);
        const auto slot = slots_.find(target);
        if (slot == slots_.end())
            return;
        pool[slot->second].reset();
        slots_.erase(slot);
        if (++dropped_ * 2 > pool.size())
            Compact();
    }

    void Compact() {
        std::erase_if(pool, [](const engine::Ref<T>& e) { return !e.raw(); });
        dropped_ = 0;
        slots_.clear();
        for (std::size_t i = 0; i < pool.size(); ++i)
            slots_[pool[i].raw()] = i;
    }

    void Clean() {
        if (dropped_ > 0)
            Compact();
        // Elements gone without a word (their component was destroyed alone).
        if (std::any_of(pool.begin(), pool.end(), [](const engine::Ref<T>& e) { return !e.alive(); })) {
            std::erase_if(pool, [](const engine::Ref<T>& e) { return !e.alive(); });
            Compact();
        }
    }

    engine::Ref<T> itemTemplate_;
    engine::Ref<engine::Transform> container_;
    std::vector<engine::Ref<T>> templates_;
    bool fromArray_ = false;
    // Where each element's entry is in `pool`, and how many entries are emptied.
    std::unordered_map<const T*, std::size_t> slots_;
    std::size_t dropped_ = 0;
};

} // namespace Kelvane::Utils
