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
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
    // The arguments in UTF-8, as on Linux: argv holds them in the ANSI code page.
    std::vector<std::string> utf8;
    std::vector<char *> pointers;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        for (int i = 0; i < argc; ++i) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
            if (size > 1)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
            utf8.push_back(text);
        }
        LocalFree(wide);
        for (std::string &text : utf8)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        argv = pointers.data();
    }
#endif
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
