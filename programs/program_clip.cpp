// Copying a program with its descendants out of a set, and reading such a copy back.
#include "programs/program_clip.h"

#include "programs/program_codec.h"
#include "programs/program_text.h"

#include <cstddef>

CProgramSet ExtractSubtree(const CProgramSet& set, int32_t top)
{
    CProgramSet out;
    std::vector<CProgram> programs;
    if (top == 0 || !set.IsProgram(top)) {
        out.Assign(std::move(programs));
        return out;
    }

    // Depth first, each program numbered when first met: a parent before its descendants,
    // and a list's entries in increasing order. `taken` bounds the walk on any set.
    std::vector<int32_t> taken(set.Programs().size(), -1);  // source index -> copy index
    struct Frame {
        int32_t source;
        size_t next;
    };
    std::vector<Frame> stack;
    const auto take = [&](int32_t source, int32_t parent) {
        const auto index = static_cast<int32_t>(programs.size());
        taken[static_cast<size_t>(source)] = index;
        CProgram& copy = programs.emplace_back();
        copy.m_cells = set.Program(source).m_cells;
        copy.m_nParent = parent;
        stack.push_back({source, 0});
        return index;
    };
    programs.emplace_back();  // the root
    const int32_t first = take(top, 0);
    programs[0].m_descendants.push_back(first);

    while (!stack.empty()) {
        Frame& frame = stack.back();
        const CProgram& source = set.Program(frame.source);
        if (frame.next >= source.m_descendants.size()) {
            stack.pop_back();
            continue;
        }
        const size_t pos = frame.next++;
        const int32_t d = source.m_descendants[pos];
        if (d == 0 || !set.IsProgram(d) || taken[static_cast<size_t>(d)] >= 0)
            continue;
        const auto parentCopy = static_cast<size_t>(taken[static_cast<size_t>(frame.source)]);
        // The shown entry keeps its place among the entries kept.
        if (static_cast<size_t>(source.m_nShownPos) == pos)
            programs[parentCopy].m_nShownPos =
                static_cast<int32_t>(programs[parentCopy].m_descendants.size());
        const int32_t child = take(d, static_cast<int32_t>(parentCopy));  // invalidates frame
        programs[parentCopy].m_descendants.push_back(child);
    }
    out.Assign(std::move(programs));
    return out;
}

std::optional<std::vector<uint8_t>> CopySubtree(const CProgramSet& set, int32_t top)
{
    const CProgramSet copy = ExtractSubtree(set, top);
    if (copy.Programs().empty())
        return std::nullopt;
    return EncodeProgramSet(copy);
}

std::optional<CProgramSet> ReadSubtree(std::span<const uint8_t> image)
{
    CProgramSet read;
    if (!DecodeProgramSet(image, read).ok() || read.Programs().empty() ||
        read.Program(0).m_descendants.empty())
        return std::nullopt;
    // Whatever the image holds, only a tree walked as a copy is walked comes through.
    CProgramSet copy = ExtractSubtree(read, read.Program(0).m_descendants.front());
    if (copy.Programs().empty())
        return std::nullopt;
    return copy;
}

ClipboardCopy EncodeClipboardCopy(std::vector<uint8_t> image)
{
    ClipboardCopy copy;
    CProgramSet set;
    if (DecodeProgramSet(image, set).ok()) {
        if (std::optional<std::string> text = WriteProgramText(set))
            copy.text = std::move(*text);
    }
    copy.image = std::move(image);
    return copy;
}

std::vector<uint8_t> DecodeClipboardCopy(std::span<const uint8_t> image, std::string_view text)
{
    if (!image.empty())
        return {image.begin(), image.end()};
    CProgramSet read;
    if (text.empty() || !ReadProgramText(text, read).ok)
        return {};
    std::optional<std::vector<uint8_t>> encoded = EncodeProgramSet(read);
    return encoded ? std::move(*encoded) : std::vector<uint8_t>();
}
