// The fuzz targets' main outside the libFuzzer build: runs LLVMFuzzerTestOneInput once on every file named on the
// command line, and on every file inside each folder named (in name order), as libFuzzer does with files; arguments
// that start with '-' are libFuzzer's options and are passed over. The
// inputs that once found a fault and the seed corpus stay run against the code in every build this way.
// Exits 0 when every input ran, 2 when a file could not be read or nothing was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(path);
        }
        if (error) {
            std::cerr << "replay: cannot read " << path << ": " << error.message() << "\n";
            return 2;
        }
    }
    if (inputs.empty()) {
        std::cerr << "usage: " << argv[0] << " FILE_OR_FOLDER...\n";
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    for (const auto& path : inputs) {
        if (!ReadFile(path, bytes)) {
            std::cerr << "replay: cannot read " << path << "\n";
            return 2;
        }
        std::cout << "replay: " << path.string() << " (" << bytes.size() << " bytes)" << std::endl;
        // A copy of exactly the input's size, so a read past its end is a read past an allocation.
        const std::vector<std::uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::cout << "replay: " << inputs.size() << " inputs ran" << std::endl;
    return 0;
}
