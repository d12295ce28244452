// Base of every engine object (scene objects, components, assets, resources)
// and the non-owning WeakRef that reads as none once its object is gone.
// Each object takes a slot in a process-wide table; destroying the object
// bumps the slot's generation, so a stale handle never matches again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Inline: every event trigger asks it of every listener's receiver.
    static bool IsAlive(uint32_t slot, uint32_t generation) {
        return slot < slotCount_ && *GenerationCell(slot) == generation;
    }
    // Where the generation of `slot` is kept. A cell never moves, so a
    // handle may keep the address and check aliveness with one read.
    static const uint32_t* GenerationCell(uint32_t slot) { return &Generation(slot); }

private:
    // The generations, in chunks that never move once made.
    static constexpr uint32_t kChunk = 4096;
    static inline std::vector<std::unique_ptr<uint32_t[]>> chunks_;
    static inline uint32_t slotCount_ = 0;
    static inline std::vector<uint32_t> freeSlots_;
    static uint32_t& Generation(uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }

    std::string name_;
    uint32_t slot_;
    uint32_t generation_;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : ptr_(object) {
        if (object) {
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    template <class U>
    WeakRef(const WeakRef<U>& other) : WeakRef(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Same object, or both none (a destroyed object counts as none).
    bool operator==(const WeakRef& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
