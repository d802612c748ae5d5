// A program for the tests of startProgram:
//   talven_test_child args FILE ARG...   writes each ARG on its own line into FILE, exits 0
//   talven_test_child exit CODE          exits with CODE at once
//   talven_test_child sleep MS           runs for MS milliseconds, exits 0
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], "args") == 0) {
        std::FILE *f = std::fopen(argv[2], "wb");
        if (!f)
            return 3;
        for (int i = 3; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
        return std::atoi(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "sleep") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    return 2;
}
