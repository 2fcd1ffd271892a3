// The .prg file: the program set's image read from a file and written through an atomic
// replace.
#include "programs/program_file.h"

#include "programs/descriptor_source.h"
#include "programs/program_set.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// On failure `error` holds an errno value, and the descriptor is closed on every path that opened
// it.
LoadReport LoadProgramFile(const std::string& path, CProgramSet& set)
{
    LoadReport report;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report.status = LoadStatus::CannotOpen;
        report.error = errno;
        return report;
    }
    // A directory opens for reading here; say so rather than calling it empty.
    struct stat info {};
    // A failed fstat does not stop the load: the type and size stay unknown and decoding goes
    // ahead with a size hint of 0.
    const bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        ::close(fd);
        report.status = LoadStatus::CannotOpen;
        report.error = EISDIR;
        return report;
    }

    const size_t sizeHint =
        known && S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    CDescriptorSource source(fd, sizeHint);
    report = DecodeProgramSet(source, set);
    // A read that failed midway looks to the decoder like a bad image, so the source's own error
    // takes its place. A wrong magic keeps its status.
    if (!report.ok() && report.status != LoadStatus::BadMagic && source.Error() != 0) {
        report.status = LoadStatus::ReadFailed;
        report.error = source.Error();
    }
    // A close error is reported only when decoding succeeded, so it never hides an earlier
    // failure. The set has been decoded by then.
    if (::close(fd) != 0 && report.ok()) {
        report.status = LoadStatus::CloseFailed;
        report.error = errno;
    }
    return report;
}

SaveReport SaveProgramFile(const CProgramSet& set, const std::string& path, const FileWrite& write)
{
    // Encoding comes before any file work, so a set that is too large leaves the target untouched.
    const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(set);
    if (!image)
        return SaveReport{SaveStatus::TooLarge, 0};
    return ReplaceFile(path, *image, write);
}

bool CProgramSet::Save(const std::string& fileName) const
{
    return SaveProgramFile(*this, fileName).ok();
}

bool CProgramSet::Load(const std::string& fileName)
{
    return LoadProgramFile(fileName, *this).ok();
}
