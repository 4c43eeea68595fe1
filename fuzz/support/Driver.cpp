// Runs a fuzz target over files, for builds without libFuzzer: each argument is an input, or a
// folder whose files are. Fails when an argument does not exist or there is no input at all.

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = boost::filesystem;

std::vector<fs::path> inputsIn(const fs::path& argument) {
    if (!fs::is_directory(argument))
        return {argument};
    std::vector<fs::path> files;
    for (const fs::path& file : fs::recursive_directory_iterator(argument))
        if (fs::is_regular_file(file))
            files.push_back(file);
    std::sort(files.begin(), files.end());
    return files;
}

void run(const fs::path& input) {
    std::ifstream file(input.string(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // Like libFuzzer, hand over a copy of its own, so that reading past its end is caught.
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
}

} // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "%s does not exist\n", argv[i]);
            return 1;
        }
        for (const fs::path& input : inputsIn(argv[i])) {
            std::fprintf(stderr, "Running %s\n", input.c_str());
            run(input);
            ++count;
        }
    }
    std::fprintf(stderr, "Ran %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
