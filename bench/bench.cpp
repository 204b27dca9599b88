// Whole-program timings: velpanel on generated screen files, redirected and on a pseudo-terminal,
// beside cp and the block I/O floor, with the peak memory of each run; then the instructions a
// line from callgrind, which a busy machine cannot disturb.
//
// The programs take turns within each round, starting with a different one each round, so that
// a slow spell of the machine falls on all of them; the ratios are taken within a round and their
// median is shown.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_file.h"
#include "bench_run.h"

namespace fs = std::filesystem;

namespace {

using bench::Argv;
using bench::exec_in;
using bench::finish;
using bench::median;
using bench::run_redirected;
using bench::Sample;

// The terminal run: the program's screen goes to a pseudo-terminal that this process drains.
Sample run_on_terminal(const std::string& dir, const Argv& argv) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) exec_in(dir, argv);
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    close(master);
    return finish(pid, start);
}

/// One program's runs over all rounds.
struct Series {
    const char* name;
    std::function<Sample()> run;
    std::vector<Sample> samples;

    double seconds(std::size_t round) const { return samples[round].seconds; }
    double median_ms() const {
        std::vector<double> s;
        for (const auto& sample : samples) s.push_back(sample.seconds * 1e3);
        return median(s);
    }
    long peak_kib() const {
        long peak = 0;
        for (const auto& sample : samples) peak = std::max(peak, sample.peak_kib);
        return peak;
    }
};

// What a conversion of the file in `dir` read and wrote, for the exact floor.
struct Prepared {
    bench::FileCounts counts;
    std::uintmax_t target_bytes = 0;
    std::uintmax_t transcript_bytes = 0;
};

// Generates bench.scr and converts it once (a failed conversion on the terminal would wait for
// a key), keeping the sizes of its target and transcript.
Prepared prepare(const std::string& dir, const std::string& velpanel, int lines,
                 bench::Shape shape) {
    Prepared p;
    p.counts = bench::generate(dir + "/bench.scr", lines, shape);
    fs::remove(dir + "/BENCH.VSF");
    bench::Sample run =
        bench::run_to(dir, {velpanel, "bench.scr"}, bench::Output::file, dir + "/transcript.out");
    if (!run.ok || !fs::exists(dir + "/BENCH.VSF")) {
        std::fprintf(stderr, "velpanel made no BENCH.VSF in %s (%s)\n", dir.c_str(),
                     bench::shape_name(shape));
        std::exit(1);
    }
    p.target_bytes = fs::file_size(dir + "/BENCH.VSF");
    p.transcript_bytes = fs::file_size(dir + "/transcript.out");
    return p;
}

// The exact floor: the program's byte counts; with `transcript`, its transcript's bytes too.
Argv floor_argv(const std::string& floor, const Prepared& p, bool transcript) {
    return {floor,
            "bench.scr",
            "FLOOR.TMP",
            "FLOOR.VSF",
            std::to_string(p.counts.work_bytes),
            std::to_string(p.counts.control_scan_bytes),
            std::to_string(p.target_bytes),
            std::to_string(transcript ? p.transcript_bytes : 0)};
}

Series floor_series(const std::string& dir, const std::string& floor, const Prepared& p) {
    return {"floor", [=] { return run_redirected(dir, floor_argv(floor, p, false)); }, {}};
}

Series redirected_series(const std::string& dir, const std::string& velpanel) {
    return {"redirected", [=] { return run_redirected(dir, {velpanel, "bench.scr"}); }, {}};
}

void run_rounds(std::vector<Series>& series, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            Series& s = series[(i + static_cast<std::size_t>(round)) % series.size()];
            s.samples.push_back(s.run());
        }
    }
}

// Median over the rounds of a / b, each pair from the same round.
double ratio(const Series& a, const Series& b) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < a.samples.size(); ++r)
        ratios.push_back(a.seconds(r) / b.seconds(r));
    return median(ratios);
}

void print_cell(const Series& s) {
    std::printf(" | %8.2f ms %6ld KiB", s.median_ms(), s.peak_kib());
}

void time_size(const std::string& dir, const std::string& velpanel, const std::string& floor,
               int lines, int rounds) {
    Prepared p = prepare(dir, velpanel, lines, bench::Shape::bench);
    std::vector<Series> series = {
        {"cp",
         [&] {
             return run_redirected(dir, {"/bin/cp", "bench.scr", "copy.scr"});
         },
         {}},
        floor_series(dir, floor, p),
        redirected_series(dir, velpanel),
        {"pty",
         [&] {
             return run_on_terminal(dir, {velpanel, "bench.scr"});
         },
         {}},
    };
    run_rounds(series, rounds);
    std::printf("%-6d %8ju", lines, static_cast<std::uintmax_t>(fs::file_size(dir + "/bench.scr")));
    for (const auto& s : series) print_cell(s);
    std::printf(" | %5.2f %5.2f\n", ratio(series[2], series[1]), ratio(series[3], series[2]));
}

// One shape at `lines` lines: velpanel against the exact floor to /dev/null, and against the
// floor that writes the transcript too, to a regular file and to a pipe.
void time_shape(const std::string& dir, const std::string& velpanel, const std::string& floor,
                bench::Shape shape, int lines, int rounds) {
    using bench::Output;
    Prepared p = prepare(dir, velpanel, lines, shape);
    std::string out = dir + "/transcript.out";
    Argv program = {velpanel, "bench.scr"};
    Argv floor_with = floor_argv(floor, p, true);
    std::vector<Series> series = {
        floor_series(dir, floor, p),
        redirected_series(dir, velpanel),
        {"floor file", [=] { return bench::run_to(dir, floor_with, Output::file, out); }, {}},
        {"file", [=] { return bench::run_to(dir, program, Output::file, out); }, {}},
        {"floor pipe", [=] { return bench::run_to(dir, floor_with, Output::pipe); }, {}},
        {"pipe", [=] { return bench::run_to(dir, program, Output::pipe); }, {}},
    };
    run_rounds(series, rounds);
    long peak = std::max({series[1].peak_kib(), series[3].peak_kib(), series[5].peak_kib()});
    std::printf("%-13s %8ju %8ju | %8.2f ms %5.2f | %8.2f ms %5.2f | %8.2f ms %5.2f | %6ld KiB\n",
                bench::shape_name(shape), static_cast<std::uintmax_t>(p.counts.source_bytes),
                p.transcript_bytes, series[0].median_ms(), ratio(series[1], series[0]),
                series[2].median_ms(), ratio(series[3], series[2]), series[4].median_ms(),
                ratio(series[5], series[4]), peak);
}

// The instructions of one redirected run as callgrind counts them (user space only), or -1.
long long instructions(const std::string& dir, const std::string& valgrind,
                       const std::string& velpanel) {
    std::string log = dir + "/callgrind.log";
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    run_redirected(
        dir,
        {valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", velpanel, "bench.scr"},
        fd);
    close(fd);
    std::ifstream in(log);
    std::string line;
    long long collected = -1;
    while (std::getline(in, line)) {
        auto at = line.find("Collected :");
        if (at != std::string::npos) collected = std::atoll(line.c_str() + at + 11);
    }
    return collected;
}

std::string find_valgrind() {
    for (const char* path : {"/usr/bin/valgrind", "/usr/local/bin/valgrind"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return "";
}

void count_instructions(const std::string& dir, const std::string& velpanel) {
    std::string valgrind = find_valgrind();
    if (valgrind.empty()) {
        std::printf("callgrind: valgrind not found, no instruction counts\n");
        return;
    }
    constexpr int small = 3;
    constexpr int large = 32000;
    for (bench::Shape shape : {bench::Shape::bench, bench::Shape::mixed, bench::Shape::tiny}) {
        bench::generate(dir + "/bench.scr", small, shape);
        long long start_up = instructions(dir, valgrind, velpanel);
        bench::generate(dir + "/bench.scr", large, shape);
        long long total = instructions(dir, valgrind, velpanel);
        if (start_up < 0 || total < 0) {
            std::printf("callgrind: no count in valgrind's output\n");
            return;
        }
        std::printf(
            "callgrind, user space, %s: %d lines %lld instructions, %.0f a line (%.0f a line "
            "beyond the %d-line run's %lld)\n",
            bench::shape_name(shape), large, total, static_cast<double>(total) / large,
            static_cast<double>(total - start_up) / (large - small), small, start_up);
    }
}

// The fixed cost: a 3-line file, velpanel against the floor, both redirected.
void time_start_up(const std::string& dir, const std::string& velpanel, const std::string& floor,
                   int rounds) {
    Prepared p = prepare(dir, velpanel, 3, bench::Shape::bench);
    std::vector<Series> series = {
        floor_series(dir, floor, p),
        redirected_series(dir, velpanel),
    };
    run_rounds(series, rounds);
    std::printf("start-up, 3 lines: floor %.2f ms %ld KiB, velpanel %.2f ms %ld KiB, ratio %.2f\n",
                series[0].median_ms(), series[0].peak_kib(), series[1].median_ms(),
                series[1].peak_kib(), ratio(series[1], series[0]));
}

// A 3-line run beside 0, 1,000 and 10,000 other entries (long names, which get generated DOS
// names), each against the run in the empty directory.
void time_directory_sizes(const std::string& velpanel, int rounds) {
    const int sizes[] = {0, 1000, 10000};
    std::vector<std::string> dirs;
    for (int size : sizes) {
        std::string dir = bench::scratch_dir("velpanel-dir");
        prepare(dir, velpanel, 3, bench::Shape::bench);
        for (int i = 0; i < size; ++i) {
            std::ofstream(dir + "/other entry " + std::to_string(i) + ".data");
        }
        dirs.push_back(dir);
    }
    std::vector<Series> series;
    for (const auto& dir : dirs) series.push_back(redirected_series(dir, velpanel));
    run_rounds(series, rounds);
    std::printf("directory size, 3 lines:");
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::printf(" %d entries %.2f ms", sizes[i], series[i].median_ms());
        if (i > 0) std::printf(" (%.2f)", ratio(series[i], series[0]));
        std::printf(i + 1 < series.size() ? "," : "\n");
    }
    for (const auto& dir : dirs) fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench VELPANEL BLOCK_FLOOR [ROUNDS]\n");
        return 2;
    }
    // Named unlike the run's directory, whose DOS name would otherwise be made among look-alikes.
    std::string programs = bench::scratch_dir("timed-programs");
    std::string velpanel = bench::timed_copy(fs::absolute(argv[1]), programs);
    std::string floor = bench::timed_copy(fs::absolute(argv[2]), programs);
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
    std::string dir = bench::scratch_dir("velpanel-bench");
    std::printf(
        "medians of %d rounds; ratios are medians of the per-round ratios; the floor makes "
        "the program's own reads and writes with its byte counts\n",
        rounds);
    std::printf("%-6s %8s | %-20s | %-20s | %-20s | %-20s | %s\n", "lines", "bytes", "cp",
                "exact floor (C)", "velpanel >/dev/null", "velpanel on a pty",
                "redir/floor pty/redir");
    for (int lines : {1000, 8000, 32000}) time_size(dir, velpanel, floor, lines, rounds);
    std::printf(
        "\n32000 lines a shape; to a file and to a pipe against the floor that writes the "
        "transcript too, in 64 KiB writes\n");
    std::printf("%-13s %8s %8s | %-17s | %-17s | %-17s | %s\n", "shape", "bytes", "transcr",
                "floor, /dev/null", "floor+t, file", "floor+t, pipe", "peak");
    for (bench::Shape shape :
         {bench::Shape::bench, bench::Shape::mixed, bench::Shape::fixed, bench::Shape::tiny,
          bench::Shape::long_lines, bench::Shape::one_screen, bench::Shape::controls,
          bench::Shape::cr_only}) {
        time_shape(dir, velpanel, floor, shape, 32000, rounds);
    }
    std::printf("\n");
    time_start_up(dir, velpanel, floor, rounds);
    time_directory_sizes(velpanel, rounds);
    count_instructions(dir, velpanel);
    fs::remove_all(dir);
    fs::remove_all(programs);
    return 0;
}
