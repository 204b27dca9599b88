/* The I/O floor of one conversion: the program's own reads and writes with its byte counts, in
 * 512-byte blocks, with nothing done per line. The source is read once; the work file is written
 * with the bytes the program writes (its trailing blanks stripped), read as far as the control
 * scan reads it, then read twice more; the target is written with the bytes of the target the
 * program made. With a transcript size, that many bytes go to standard output in 64 KiB writes,
 * the floor of a transcript sent to a file or a pipe. Written in C so that its start-up is a
 * plain C process's and the ratio against it is not flattered. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { block = 512, transcript_block = 65536 };

static int open_or_die(const char* path, int flags) {
    int fd = open(path, flags, 0644);
    if (fd < 0) {
        perror(path);
        _exit(1);
    }
    return fd;
}

static char buffer[block];

/* Reads `in` a block at a time up to `limit` bytes (rounded up to whole blocks) or its end. */
static void read_blocks(int in, unsigned long long limit) {
    unsigned long long done = 0;
    while (done < limit) {
        ssize_t got = read(in, buffer, block);
        if (got <= 0) return;
        done += (unsigned long long)got;
    }
}

/* Writes `count` bytes to `out` in blocks of `size`. */
static void write_count(int out, unsigned long long count, const char* bytes, size_t size) {
    while (count > 0) {
        size_t n = count < size ? (size_t)count : size;
        if (write(out, bytes, n) != (ssize_t)n) _exit(1);
        count -= n;
    }
}

/* Reads `in` to its end, a block at a time, writing `count` bytes to `out` alongside. */
static void copy_count(int in, int out, unsigned long long count) {
    for (;;) {
        ssize_t got = read(in, buffer, block);
        if (got <= 0) break;
        size_t n = count < (unsigned long long)got ? (size_t)count : (size_t)got;
        if (n > 0 && write(out, buffer, n) != (ssize_t)n) _exit(1);
        count -= n;
    }
    write_count(out, count, buffer, block);
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr,
                "usage: block_floor SOURCE WORK TARGET WORK_BYTES SCAN_BYTES TARGET_BYTES "
                "TRANSCRIPT_BYTES\n");
        return 2;
    }
    unsigned long long work_bytes = strtoull(argv[4], NULL, 10);
    unsigned long long scan_bytes = strtoull(argv[5], NULL, 10);
    unsigned long long target_bytes = strtoull(argv[6], NULL, 10);
    unsigned long long transcript_bytes = strtoull(argv[7], NULL, 10);
    int source = open_or_die(argv[1], O_RDONLY);
    int work = open_or_die(argv[2], O_RDWR | O_CREAT | O_TRUNC);
    /* The source's bytes in, the work file's count out. */
    copy_count(source, work, work_bytes);
    lseek(work, 0, SEEK_SET);
    read_blocks(work, scan_bytes + 1);
    lseek(work, 0, SEEK_SET);
    read_blocks(work, work_bytes + 1);
    lseek(work, 0, SEEK_SET);
    int target = open_or_die(argv[3], O_WRONLY | O_CREAT | O_TRUNC);
    copy_count(work, target, target_bytes);
    if (transcript_bytes > 0) {
        static char transcript[transcript_block];
        memset(transcript, '.', sizeof transcript);
        write_count(STDOUT_FILENO, transcript_bytes, transcript, sizeof transcript);
    }
    close(source);
    close(work);
    close(target);
    unlink(argv[2]);
    return 0;
}
