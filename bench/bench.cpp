// Whole-program timings: velpanel on generated screen files, redirected and on a pseudo-terminal,
// beside cp and the block I/O floor, with the peak memory of each run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
    double seconds;
    long peak_kib;
};

// Screens of 7 lines; lines about 25 bytes, so 32,000 lines stay within six-digit offsets.
void generate(const std::string& path, int total_lines) {
    int screens = std::min(1000, total_lines / 40);
    int block = (total_lines - screens - screens) / screens;
    std::ofstream out(path, std::ios::binary);
    for (int s = 1; s <= screens; ++s) out << "!SCREEN" << s << "," << block << " screen\r\n";
    for (int s = 1; s <= screens; ++s) {
        out << "==== screen " << s << " ====\r\n";
        for (int i = 1; i <= block; ++i) out << " Field " << i << ": __________   \r\n";
    }
}

Sample finish(pid_t pid, std::chrono::steady_clock::time_point start) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "run failed\n");
    return {seconds, usage.ru_maxrss};
}

[[noreturn]] void exec_in(const std::string& dir, const std::vector<std::string>& argv) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

Sample run_redirected(const std::string& dir, const std::vector<std::string>& argv) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        exec_in(dir, argv);
    }
    return finish(pid, start);
}

// The terminal run: the program's screen goes to a pseudo-terminal that this process drains.
Sample run_on_terminal(const std::string& dir, const std::vector<std::string>& argv,
                       long& terminal_bytes) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) exec_in(dir, argv);
    char buffer[4096];
    terminal_bytes = 0;
    for (;;) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        terminal_bytes += got;
    }
    close(master);
    return finish(pid, start);
}

Sample median(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    Sample m = samples[samples.size() / 2];
    for (const auto& s : samples) m.peak_kib = std::max(m.peak_kib, s.peak_kib);
    return m;
}

template <typename Run>
Sample measure(int repeats, Run run) {
    std::vector<Sample> samples;
    for (int i = 0; i < repeats; ++i) samples.push_back(run());
    return median(samples);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench VELPANEL BLOCK_FLOOR [REPEATS]\n");
        return 2;
    }
    std::string velpanel = fs::absolute(argv[1]);
    std::string floor = fs::absolute(argv[2]);
    int repeats = argc > 3 ? std::atoi(argv[3]) : 11;
    std::string dir = (fs::temp_directory_path() / "velpanel-bench").string();
    fs::create_directories(dir);
    std::printf("%-7s %9s | %-22s | %-22s | %-22s | %-22s | %s\n", "lines", "bytes", "cp",
                "block I/O floor", "velpanel >/dev/null", "velpanel on a pty", "ratios");
    for (int lines : {1000, 8000, 32000}) {
        std::string source = dir + "/bench.scr";
        generate(source, lines);
        auto size = fs::file_size(source);
        Sample cp = measure(repeats, [&] {
            return run_redirected(dir, {"/bin/cp", "bench.scr", "copy.scr"});
        });
        Sample io = measure(repeats, [&] {
            return run_redirected(dir, {floor, "bench.scr", "FLOOR.TMP", "FLOOR.VSF"});
        });
        Sample redirected = measure(repeats, [&] {
            return run_redirected(dir, {velpanel, "bench.scr"});
        });
        long terminal_bytes = 0;
        Sample terminal = measure(repeats, [&] {
            return run_on_terminal(dir, {velpanel, "bench.scr"}, terminal_bytes);
        });
        std::printf(
            "%-7d %9ju | %8.2f ms %7ld KiB | %8.2f ms %7ld KiB | %8.2f ms %7ld KiB | %8.2f ms %7ld "
            "KiB | redirected/floor %.2f, pty/redirected %.2f, pty output %ld bytes\n",
            lines, static_cast<std::uintmax_t>(size), cp.seconds * 1e3, cp.peak_kib,
            io.seconds * 1e3, io.peak_kib, redirected.seconds * 1e3, redirected.peak_kib,
            terminal.seconds * 1e3, terminal.peak_kib, redirected.seconds / io.seconds,
            terminal.seconds / redirected.seconds, terminal_bytes);
    }
    fs::remove_all(dir);
    return 0;
}
