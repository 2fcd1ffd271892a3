// Replays fuzz inputs without libFuzzer: each argument is a file or a folder of files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    int replayed = 0;
    // Binary mode hands the bytes over unchanged. A file that cannot be opened yields an empty
    // vector, which is still run and counted.
    auto replay = [&replayed](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
    };
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            // Goes one level deep: subfolders and other entries that are not regular files are
            // skipped.
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file())
                    replay(entry.path());
        } else {
            replay(arg);
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    // With no arguments, or just empty folders, the exit code is 1, so a run that tried nothing
    // does not pass.
    return replayed > 0 ? 0 : 1;
}
