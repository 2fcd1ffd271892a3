/*
 * Feeds a decoder from a descriptor through a window over one buffer. Refill slides the unread
 * bytes to the front and reads until enough are there; ReadInto drains the window, then reads past
 * the buffer. Both share the end-of-file flag and the saved errno: once either is set, neither
 * reads the descriptor again.
 */
#include "programs/descriptor_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

CDescriptorSource::CDescriptorSource(int fd, size_t sizeHint, std::vector<uint8_t> start)
    : m_fd(fd), m_sizeHint(sizeHint), m_buffer(std::move(start))
{
    SetWindow(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

bool CDescriptorSource::Refill(size_t size)
{
    // Keep the unread bytes, at the front of a buffer with room for `size` and a block. A read
    // returns what is there, as stdio's would: the reader asks for no more than records need.
    const size_t unread = static_cast<size_t>(WindowEnd() - Data());
    if (unread > 0 && Data() != m_buffer.data())
        std::memmove(m_buffer.data(), Data(), unread);
    // Growing comes after the move because it may reallocate, which leaves the window's pointers
    // stale until SetWindow.
    if (m_buffer.size() < size + kBlock)
        m_buffer.resize(size + kBlock);
    size_t end = unread;
    bool ok = true;
    while (end < size) {
        if (m_eof || m_error != 0) {
            ok = false;
            break;
        }
        // Since end < size, at least kBlock bytes are free here, so a result of 0 means the end of
        // the input, not a full buffer.
        const ssize_t got = ::read(m_fd, m_buffer.data() + end, m_buffer.size() - end);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno != 0 ? errno : EIO;
        } else if (got == 0) {
            m_eof = true;
        } else {
            end += static_cast<size_t>(got);
        }
    }
    SetWindow(m_buffer.data(), m_buffer.data() + end);
    return ok;
}

size_t CDescriptorSource::ReadInto(uint8_t* to, size_t size)
{
    const size_t unread = std::min(size, Available());
    if (unread != 0) {
        std::memcpy(to, Data(), unread);
        Skip(unread);
    }
    // This loop runs only once the window is used up, so the bytes keep their stream order.
    size_t end = unread;
    while (end < size && !m_eof && m_error == 0) {
        const ssize_t got = ::read(m_fd, to + end, size - end);
        if (got < 0) {
            if (errno != EINTR)
                m_error = errno != 0 ? errno : EIO;
        } else if (got == 0) {
            m_eof = true;
        } else {
            end += static_cast<size_t>(got);
        }
    }
    return end;
}
