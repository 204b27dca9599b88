// vsf check of a converted 32,000-line file beside cat of the same file: what reading the whole
// file through the library costs over reading its bytes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_file.h"
#include "bench_run.h"

namespace fs = std::filesystem;

namespace {

// Seconds of one run with every stream on /dev/null; a failed run ends the bench.
double run(const std::string& dir, const std::vector<std::string>& argv) {
    bench::Sample sample = bench::run_redirected(dir, argv);
    if (!sample.ok) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return sample.seconds;
}

double median_of(int repeats, const std::string& dir, const std::vector<std::string>& argv) {
    std::vector<double> seconds;
    for (int i = 0; i < repeats; ++i) seconds.push_back(run(dir, argv));
    return bench::median(seconds);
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
    std::string dir = bench::scratch_dir("vsf-bench");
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
