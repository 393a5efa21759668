// Runs the fuzz target once on each file of the folders given: the seed
// corpus and every input that once broke an invariant.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        DIR* d = ::opendir(argv[i]);
        if (!d) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string path = std::string(argv[i]) + "/" + e->d_name;
            std::ifstream f(path, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++files;
        }
        ::closedir(d);
    }
    std::printf("%d inputs replayed\n", files);
    return files > 0 ? 0 : 1;
}
