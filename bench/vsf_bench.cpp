// vsf check of a converted 32,000-line file beside cat of the same file: what reading the whole
// file through the library costs over reading its bytes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_file.h"

namespace fs = std::filesystem;

namespace {

// Seconds of one run with every stream on /dev/null; a failed run ends the bench.
double run(const std::string& dir, const std::vector<std::string>& argv) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median_of(int repeats, const std::string& dir, const std::vector<std::string>& argv) {
    std::vector<double> seconds;
    for (int i = 0; i < repeats; ++i) seconds.push_back(run(dir, argv));
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vsf_bench VELPANEL VSF [REPEATS]\n");
        return 2;
    }
    std::string velpanel = fs::absolute(argv[1]);
    std::string vsf = fs::absolute(argv[2]);
    int repeats = argc > 3 ? std::atoi(argv[3]) : 11;
    std::string dir = (fs::temp_directory_path() / "vsf-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return 1;
    bench::generate(dir + "/bench.scr", 32000);
    run(dir, {velpanel, "bench.scr"});
    double cat = median_of(repeats, dir, {"/bin/cat", "BENCH.VSF"});
    double check = median_of(repeats, dir, {vsf, "check", "BENCH.VSF"});
    std::printf("32000 lines, %ju bytes | cat %8.2f ms | vsf check %8.2f ms | check/cat %.2f\n",
                static_cast<std::uintmax_t>(fs::file_size(dir + "/BENCH.VSF")), cat * 1e3,
                check * 1e3, check / cat);
    fs::remove_all(dir);
    return 0;
}
