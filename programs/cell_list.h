#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

/// A program's cells or entries: a vector of plain values whose storage is either its own or
/// borrowed from its set's pool (the bytes of the file the set was loaded from), so that a
/// load does not allocate an array for every program. Copies always have storage of their
/// own. A borrowed list takes storage of its own before any change of its length; writing
/// an element in place stays in the pool, which belongs to the same set.
template <class T>
class PooledList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    PooledList() = default;
    PooledList(std::initializer_list<T> list) { AssignRaw(list.begin(), list.size()); }
    PooledList(const std::vector<T>& list) { AssignRaw(list.data(), list.size()); }
    explicit PooledList(size_t count, const T& value = T{}) { assign(count, value); }
    template <std::forward_iterator It>
    PooledList(It first, It last)
    {
        assign(first, last);
    }
    PooledList(const PooledList& other) { AssignRaw(other.m_data, other.m_size); }
    PooledList(PooledList&& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    PooledList& operator=(const PooledList& other)
    {
        if (this != &other)
            AssignRaw(other.m_data, other.m_size);
        return *this;
    }
    PooledList& operator=(PooledList&& other) noexcept
    {
        // Taken before anything is freed, so that a move to itself keeps the values.
        T* const data = std::exchange(other.m_data, nullptr);
        const size_t size = std::exchange(other.m_size, 0);
        const size_t capacity = std::exchange(other.m_capacity, 0);
        if (m_capacity != 0)
            std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = data;
        m_size = size;
        m_capacity = capacity;
        return *this;
    }
    PooledList& operator=(std::initializer_list<T> list)
    {
        AssignRaw(list.begin(), list.size());
        return *this;
    }
    ~PooledList() { Release(); }

    /// Points the list at `count` values of a pool, dropping storage of its own.
    void Borrow(T* data, size_t count)
    {
        Release();
        m_data = count == 0 ? nullptr : data;
        m_size = count;
        m_capacity = 0;
    }
    /// True when the values lie in a pool.
    bool Borrowed() const { return m_data != nullptr && m_capacity == 0; }
    /// Takes storage of its own for the values, if they lie in a pool.
    void Own()
    {
        if (Borrowed())
            Reallocate(m_size);
    }
    /// Makes the list `count` values long in storage of its own, their values left as they
    /// were (unspecified for new ones): for a reader that writes them all next.
    T* Overwrite(size_t count)
    {
        if (Borrowed() || count > m_capacity) {
            Release();
            m_data = count == 0 ? nullptr : std::allocator<T>().allocate(count);
            m_capacity = count;
        }
        m_size = count;
        return m_data;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    const T* cbegin() const { return m_data; }
    const T* cend() const { return m_data + m_size; }
    std::reverse_iterator<T*> rbegin() { return std::reverse_iterator<T*>(end()); }
    std::reverse_iterator<T*> rend() { return std::reverse_iterator<T*>(begin()); }
    std::reverse_iterator<const T*> rbegin() const
    {
        return std::reverse_iterator<const T*>(end());
    }
    std::reverse_iterator<const T*> rend() const
    {
        return std::reverse_iterator<const T*>(begin());
    }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    void reserve(size_t count)
    {
        if (Borrowed() || count > m_capacity)
            Reallocate(std::max(count, m_size));
    }
    void shrink_to_fit()
    {
        if (m_capacity > m_size)
            Reallocate(m_size);
    }
    void clear()
    {
        if (Borrowed())
            m_data = nullptr;
        m_size = 0;
    }
    void resize(size_t count, const T& value = T{})
    {
        if (count == m_size)
            return;
        const T fill = value;
        MakeRoom(count);
        for (size_t i = m_size; i < count; ++i)
            m_data[i] = fill;
        m_size = count;
    }
    void push_back(const T& value)
    {
        const T copy = value;  // `value` may lie in the storage a growth frees
        MakeRoom(m_size + 1);
        m_data[m_size++] = copy;
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        push_back(T{std::forward<Args>(args)...});
        return back();
    }
    void pop_back() { resize(m_size - 1); }

    T* insert(const T* pos, const T& value) { return InsertCopy(pos, &value, 1); }
    T* insert(const T* pos, std::initializer_list<T> list)
    {
        return InsertCopy(pos, list.begin(), list.size());
    }
    T* insert(const T* pos, size_t count, const T& value)
    {
        const std::vector<T> values(count, value);
        return InsertCopy(pos, values.data(), count);
    }
    template <std::forward_iterator It>
    T* insert(const T* pos, It first, It last)
    {
        const std::vector<T> values(first, last);
        return InsertCopy(pos, values.data(), values.size());
    }

    T* erase(const T* pos) { return erase(pos, pos + 1); }
    T* erase(const T* first, const T* last)
    {
        const auto at = static_cast<size_t>(first - m_data);
        const auto count = static_cast<size_t>(last - first);
        if (count == 0)
            return m_data + at;
        Own();
        std::memmove(m_data + at, m_data + at + count, (m_size - at - count) * sizeof(T));
        m_size -= count;
        return m_data + at;
    }

    void assign(std::initializer_list<T> list) { AssignRaw(list.begin(), list.size()); }
    void assign(size_t count, const T& value)
    {
        const T fill = value;
        T* to = Overwrite(count);
        for (size_t i = 0; i < count; ++i)
            to[i] = fill;
    }
    template <std::forward_iterator It>
    void assign(It first, It last)
    {
        if constexpr (std::contiguous_iterator<It> &&
                      std::is_same_v<std::remove_cvref_t<std::iter_value_t<It>>, T>) {
            AssignRaw(std::to_address(first), static_cast<size_t>(last - first));
        } else {
            const std::vector<T> values(first, last);
            AssignRaw(values.data(), values.size());
        }
    }

    void swap(PooledList& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    friend bool operator==(const PooledList& a, const PooledList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PooledList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void Release()
    {
        if (m_capacity != 0)
            std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    /// Storage of its own for `capacity` (>= size) values, the values kept.
    void Reallocate(size_t capacity)
    {
        T* const storage = capacity == 0 ? nullptr : std::allocator<T>().allocate(capacity);
        if (m_size != 0)
            std::memcpy(storage, m_data, m_size * sizeof(T));
        const size_t size = m_size;
        Release();
        m_data = storage;
        m_size = size;
        m_capacity = capacity;
    }
    /// Storage of its own for at least `count` values, growing as a vector does.
    void MakeRoom(size_t count)
    {
        if (Borrowed())
            Reallocate(std::max(count, m_size));
        else if (count > m_capacity)
            Reallocate(std::max(count, 2 * m_capacity));
    }
    /// Sets the values to a copy of `count` at `from`, which may lie in this list.
    void AssignRaw(const T* from, size_t count)
    {
        if (from == m_data && count == m_size) {
            Own();
            return;
        }
        if (Borrowed() || count > m_capacity) {
            T* const storage = count == 0 ? nullptr : std::allocator<T>().allocate(count);
            if (count != 0)
                std::memcpy(storage, from, count * sizeof(T));
            Release();
            m_data = storage;
            m_capacity = count;
        } else if (count != 0) {
            std::memmove(m_data, from, count * sizeof(T));
        }
        m_size = count;
    }
    /// Inserts a copy of `count` values at `from` (not in this list) before `pos`.
    T* InsertCopy(const T* pos, const T* from, size_t count)
    {
        const auto at = static_cast<size_t>(pos - m_data);
        if (count == 0)
            return m_data + at;
        const bool inside = from >= m_data && from < m_data + m_size;
        const std::vector<T> copy = inside ? std::vector<T>(from, from + count) : std::vector<T>();
        if (inside)
            from = copy.data();
        MakeRoom(m_size + count);
        std::memmove(m_data + at + count, m_data + at, (m_size - at) * sizeof(T));
        std::memcpy(m_data + at, from, count * sizeof(T));
        m_size += count;
        return m_data + at;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;  ///< 0 with values: they are borrowed
};

/// The storage a loaded set's programs borrow their cells and entries from. Never copied:
/// a copy of a set has storage of its own, so a copy of the pool starts empty.
class ProgramPool {
public:
    ProgramPool() = default;
    ProgramPool(const ProgramPool&) noexcept {}
    ProgramPool& operator=(const ProgramPool& other) noexcept
    {
        if (this != &other)
            Reset();
        return *this;
    }
    ProgramPool(ProgramPool&&) noexcept = default;
    ProgramPool& operator=(ProgramPool&&) noexcept = default;

    uint8_t* Data() { return m_bytes.get(); }
    size_t Size() const { return m_size; }
    /// Room for `size` bytes, keeping the storage when it is large enough; false when it
    /// cannot be had (the pool is then empty).
    bool MakeRoom(size_t size)
    {
        if (size <= m_size && m_bytes)
            return true;
        Reset();
        m_bytes.reset(new (std::nothrow) uint8_t[size]);
        m_size = m_bytes ? size : 0;
        return m_bytes != nullptr;
    }
    void Reset()
    {
        m_bytes.reset();
        m_size = 0;
    }

    friend bool operator==(const ProgramPool&, const ProgramPool&) { return true; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_size = 0;
};
