// The I/O floor of one conversion: the source read once, the work file written once and read
// twice, the target written once, all in 512-byte blocks, with nothing else done.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t block = 512;

int open_or_die(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        _exit(1);
    }
    return fd;
}

// Copies `in` to `out` (or only reads it when out is -1) a block at a time.
void pump(int in, int out) {
    char buffer[block];
    for (;;) {
        ssize_t got = read(in, buffer, block);
        if (got <= 0) return;
        if (out >= 0 && write(out, buffer, static_cast<std::size_t>(got)) != got) _exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: block_floor SOURCE WORK TARGET\n");
        return 2;
    }
    int source = open_or_die(argv[1], O_RDONLY);
    int work = open_or_die(argv[2], O_RDWR | O_CREAT | O_TRUNC);
    pump(source, work);
    lseek(work, 0, SEEK_SET);
    pump(work, -1);
    lseek(work, 0, SEEK_SET);
    int target = open_or_die(argv[3], O_WRONLY | O_CREAT | O_TRUNC);
    pump(work, target);
    close(source);
    close(work);
    close(target);
    unlink(argv[2]);
    return 0;
}
