#pragma once

#include "programs/atomic_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace test_support {

/// A disk that takes `limit` bytes and then is full: each write after that fails with ENOSPC.
inline FileWrite DiskFullAfter(size_t limit)
{
    auto written = std::make_shared<size_t>(0);
    return [limit, written](int fd, const uint8_t* data, size_t size) -> std::ptrdiff_t {
        const size_t take = std::min(size, limit - *written);
        if (take == 0) {
            errno = ENOSPC;
            return -1;
        }
        *written += take;
        return ::write(fd, data, take);
    };
}

}  // namespace test_support
