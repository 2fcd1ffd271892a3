#pragma once

// Bytes from an open file descriptor (a file, a pipe, standard input), read in blocks as the
// decoder needs them.

#include "programs/program_codec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDescriptorSource final : public ByteSource {
public:
    /// `start`: bytes already read from `fd`, which come first. The descriptor stays open.
    CDescriptorSource(int fd, size_t sizeHint, std::vector<uint8_t> start = {});

    size_t SizeHint() const override { return m_sizeHint; }
    /// The bytes at hand, then reads straight into `to`.
    size_t ReadInto(uint8_t* to, size_t size) override;
    /// The errno of a read that failed, 0 when none did.
    int Error() const { return m_error; }

private:
    // Small enough to stay in the second-level cache while the records are decoded from it
    // (one read of a whole large file is slower: the decoder then reads it from memory),
    // large enough that the reads' own cost is small beside the copy.
    static constexpr size_t kBlock = 1 << 18;

    bool Refill(size_t size) override;

    int m_fd;
    size_t m_sizeHint;
    std::vector<uint8_t> m_buffer;
    bool m_eof = false;
    int m_error = 0;
};
