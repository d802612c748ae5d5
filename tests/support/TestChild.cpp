// A program for the tests of startProgram:
//   talven_test_child args FILE ARG...   writes each ARG on its own line into FILE, exits 0
//   talven_test_child exit CODE          exits with CODE at once
//   talven_test_child sleep MS           runs for MS milliseconds, exits 0
//   talven_test_child talk MS CODE LINE...
//                                        writes each LINE (to standard error when it starts with
//                                        "err:", without that prefix), MS milliseconds apart,
//                                        then exits with CODE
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
    if (argc >= 4 && std::strcmp(argv[1], "talk") == 0) {
        const long pause = std::atol(argv[2]);
        for (int i = 4; i < argc; ++i) {
            const bool error = std::strncmp(argv[i], "err:", 4) == 0;
            std::FILE *channel = error ? stderr : stdout;
            std::fprintf(channel, "%s\n", argv[i] + (error ? 4 : 0));
            std::fflush(channel);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        return std::atoi(argv[3]);
    }
    return 2;
}
