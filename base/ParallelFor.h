#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Calls task(i) once for every i below `count`, on the calling thread and up to `extraThreads`
// more, each taking the next index as it becomes free; returns when all are done. The tasks must
// not depend on one another's order.
template <typename Task> void parallelFor(std::size_t count, int extraThreads, const Task &task) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            task(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(extraThreads > 0 ? extraThreads : 0));
    for (int t = 0; t < extraThreads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}
