// vsf check of a converted 32,000-line file beside wc -l and cat of the same file: what reading
// the whole file through the library costs over counting or reading its bytes.

#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vsf_bench VELPANEL VSF [ROUNDS]\n");
        return 2;
    }
    std::string dir = bench::scratch_dir("vsf-bench");
    std::string velpanel = fs::absolute(argv[1]);
    std::string vsf = bench::timed_copy(fs::absolute(argv[2]), dir);
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
    bench::generate(dir + "/bench.scr", 32000);
    run(dir, {velpanel, "bench.scr"});
    // The three take turns within each round, each round starting with another, so that a slow
    // spell of the machine falls on all of them; the ratios are taken within a round.
    const std::vector<std::vector<std::string>> commands = {
        {"/usr/bin/wc", "-l", "BENCH.VSF"},
        {"/bin/cat", "BENCH.VSF"},
        {vsf, "check", "BENCH.VSF"},
    };
    std::vector<std::vector<double>> seconds(commands.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            std::size_t k = (i + static_cast<std::size_t>(round)) % commands.size();
            seconds[k].push_back(run(dir, commands[k]));
        }
    }
    std::vector<double> per_wc;
    std::vector<double> per_cat;
    for (int r = 0; r < rounds; ++r) {
        per_wc.push_back(seconds[2][static_cast<std::size_t>(r)] /
                         seconds[0][static_cast<std::size_t>(r)]);
        per_cat.push_back(seconds[2][static_cast<std::size_t>(r)] /
                          seconds[1][static_cast<std::size_t>(r)]);
    }
    std::printf(
        "vsf, 32000 lines, %ju bytes, medians of %d rounds | wc -l %6.2f ms | cat %6.2f ms | vsf "
        "check %6.2f ms | check/wc %.2f check/cat %.2f\n",
        static_cast<std::uintmax_t>(fs::file_size(dir + "/BENCH.VSF")), rounds,
        bench::median(seconds[0]) * 1e3, bench::median(seconds[1]) * 1e3,
        bench::median(seconds[2]) * 1e3, bench::median(per_wc), bench::median(per_cat));
    fs::remove_all(dir);
    return 0;
}
