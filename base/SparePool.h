#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Spare objects (grown buffers) handed from one call to the next, on whichever thread it runs, so
// that repeated work allocates only its output. It stands in for per-thread buffers: the
// destructor of a thread_local object runs at thread exit, where mingw's emulated TLS may already
// have freed what it uses. Objects are given back whole; at most `keep` are kept.
template <typename T> class SparePool {
public:
    explicit SparePool(std::size_t keep) : m_keep(keep) {}
    SparePool(const SparePool &) = delete;
    SparePool &operator=(const SparePool &) = delete;

    [[nodiscard]] std::unique_ptr<T> take() {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                std::unique_ptr<T> object = std::move(m_spare.back());
                m_spare.pop_back();
                return object;
            }
        }
        return std::make_unique<T>();
    }

    void give(std::unique_ptr<T> object) {
        if (!object)
            return;
        const std::lock_guard lock(m_mutex);
        if (m_spare.size() < m_keep)
            m_spare.push_back(std::move(object));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_spare;
    std::size_t m_keep;
};
