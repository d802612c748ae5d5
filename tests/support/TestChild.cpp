// A program for the tests of startProgram:
//   talven_test_child args FILE ARG...   writes each ARG on its own line into FILE, exits 0
//   talven_test_child exit CODE          exits with CODE at once
//   talven_test_child sleep MS           runs for MS milliseconds, exits 0
//   talven_test_child talk MS CODE LINE...
//                                        writes each LINE (to standard error when it starts with
//                                        "err:", without that prefix), MS milliseconds apart,
//                                        then exits with CODE
//   talven_test_child gated FILE CODE LINE...
//                                        writes each LINE as talk does, but without pauses: before
//                                        each LINE but the first, and after the last one, it waits
//                                        until FILE holds one byte for each LINE written, the
//                                        test's word that it saw them (looked for every 10 ms, for
//                                        at most 10 minutes; with no LINE, until FILE exists);
//                                        then exits with CODE
//   talven_test_child await FILE FIRST LAST
//                                        writes FIRST at once and LAST once FILE exists (looked for
//                                        every 10 ms, for at most a minute), then exits 0 (3 when
//                                        FILE never came)
// With TALVEN_TEST_CHILD_ARGS in its environment (words separated by '|'), those words are its
// arguments instead of the ones it was given: it stands in for a program that is called with
// arguments of its own (the updater).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    std::vector<std::string> replaced;
    std::vector<char *> replacedPointers;
    if (const char *words = std::getenv("TALVEN_TEST_CHILD_ARGS")) {
        replaced.push_back(argv[0]);
        for (std::string rest = words;;) {
            const size_t bar = rest.find('|');
            replaced.push_back(rest.substr(0, bar));
            if (bar == std::string::npos)
                break;
            rest.erase(0, bar + 1);
        }
        for (std::string &word : replaced)
            replacedPointers.push_back(word.data());
        replacedPointers.push_back(nullptr);
        argc = int(replaced.size());
        argv = replacedPointers.data();
    }
    if (argc == 5 && std::strcmp(argv[1], "await") == 0) {
        std::printf("%s\n", argv[3]);
        std::fflush(stdout);
        for (int tries = 0; !std::filesystem::exists(argv[2]); ++tries) {
            if (tries == 6000)
                return 3;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::printf("%s\n", argv[4]);
        std::fflush(stdout);
        return 0;
    }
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
    if (argc >= 4 && std::strcmp(argv[1], "gated") == 0) {
        // The test, not a delay, decides when this program goes on.
        const auto gate = [file = argv[2]](std::uintmax_t bytes) {
            for (int tries = 0; tries < 60000; ++tries) {
                std::error_code error;
                const std::uintmax_t size = std::filesystem::file_size(file, error);
                if (!error && size >= bytes)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        for (int i = 4; i < argc; ++i) {
            if (i > 4)
                gate(std::uintmax_t(i - 4));
            const bool error = std::strncmp(argv[i], "err:", 4) == 0;
            std::FILE *channel = error ? stderr : stdout;
            std::fprintf(channel, "%s\n", argv[i] + (error ? 4 : 0));
            std::fflush(channel);
        }
        gate(std::uintmax_t(argc - 4));
        return std::atoi(argv[3]);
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
