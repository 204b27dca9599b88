/* The I/O floor of one conversion: the source read once, the work file written once and read
 * twice, the target written once, all in 512-byte blocks, with nothing else done. Written in C
 * so that its start-up is a plain C process's and the ratio against it is not flattered. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { block = 512 };

static int open_or_die(const char* path, int flags) {
    int fd = open(path, flags, 0644);
    if (fd < 0) {
        perror(path);
        _exit(1);
    }
    return fd;
}

/* Copies `in` to `out` (or only reads it when out is -1) a block at a time. */
static void pump(int in, int out) {
    char buffer[block];
    for (;;) {
        ssize_t got = read(in, buffer, block);
        if (got <= 0) return;
        if (out >= 0 && write(out, buffer, (size_t)got) != got) _exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: block_floor SOURCE WORK TARGET\n");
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
